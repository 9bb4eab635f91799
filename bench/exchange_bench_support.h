#pragma once

#include <benchmark/benchmark.h>

#include <vector>

#include "store/phrase_store.h"

namespace velquo::bench {

// The library the workbook benchmarks export and import.
inline constexpr int kLibraryPhrases = 100000;
inline constexpr int kLibraryCategories = 20;

// `phrases` generated phrases spread evenly over `categories` categories ("分类0", ...).
std::vector<ImportRow> PhraseLibrary(int phrases, int categories);

// The process's peak resident memory so far, in MB.
double PeakRssMb();

// Reports the peak memory and how much it grew since `peakBeforeMb`, to show the work stays
// bounded.
void ReportMemory(benchmark::State& state, double peakBeforeMb);

}  // namespace velquo::bench
