#pragma once

#include <QApplication>
#include <filesystem>
#include <vector>

#include "store/phrase_store.h"

namespace velquo::bench {

// The library of the window benchmarks: one category of `count` phrases, every tenth with
// attachments of a few file types.
std::vector<ImportRow> MakeWindowLibrary(int count);

// Runs the registered benchmarks inside a QApplication, offscreen when there is no display.
int RunWindowBenchmarks(int argc, char** argv);

}  // namespace velquo::bench
