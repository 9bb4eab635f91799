#pragma once

#include <vector>

#include "store/phrase_store.h"

namespace velquo::bench {

// `phrases` generated phrases spread evenly over `categories` categories ("分类0", ...).
std::vector<ImportRow> PhraseLibrary(int phrases, int categories);

// The process's peak resident memory so far, in MB.
double PeakRssMb();

}  // namespace velquo::bench
