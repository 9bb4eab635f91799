// `velquo export` of a library of 100,000 phrases: snapshot from the store, then the workbook.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "exchange/workbook/export_snapshot.h"
#include "exchange/workbook/workbook_export.h"
#include "exchange_bench_support.h"
#include "store_corpus.h"

namespace velquo::bench {
namespace {

// Builds the library once, before the timed loop, so only the snapshot and the workbook write are
// timed; each repetition gets a fresh directory and store.
void ExportWorkbook(benchmark::State& state) {
  BenchDir dir;
  PhraseStore store;
  if (!store.StartUp(dir.path()) ||
      !store.ImportLibrary(PhraseLibrary(kLibraryPhrases, kLibraryCategories), ImportMode::Replace)) {
    state.SkipWithError("could not build the library");
    return;
  }
  // Taken after the library is built, so rss_growth_MB counts only what the export adds above
  // that.
  const double rssBefore = PeakRssMb();
  const std::string path = (dir.path() / "export.xlsx").string();
  std::size_t rows = 0;
  for (auto _ : state) {
    const auto snapshot = ExportSnapshot::Build(store);
    const ExportOutcome outcome = WritePhraseWorkbook(snapshot, path);
    // Skipping does not leave the loop, but with Iterations(1) only one pass runs anyway.
    if (!outcome.saved) state.SkipWithError(outcome.error.c_str());
    rows = snapshot.size();
  }
  state.counters["rows"] = static_cast<double>(rows);
  state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
  ReportMemory(state, rssBefore);
}

// One iteration per repetition and five repetitions: each 100,000-row export is timed once, and
// only the aggregates are reported.
BENCHMARK(ExportWorkbook)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
}  // namespace velquo::bench

BENCHMARK_MAIN();
