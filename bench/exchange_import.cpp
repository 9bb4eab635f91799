// `velquo import --mode overwrite` of a workbook of 100,000 phrases: streaming read of the
// sheet, then one transaction.
#include <benchmark/benchmark.h>

#include "exchange/workbook/workbook_export.h"
#include "exchange/workbook/workbook_import.h"
#include "exchange_bench_support.h"
#include "store_corpus.h"

namespace velquo::bench {
namespace {

// Writes the workbook once before timing; each timed pass reads it back and replaces the store's
// library with its rows.
void ImportWorkbook(benchmark::State& state) {
  BenchDir dir;
  PhraseStore store;
  std::vector<WorkbookRow> rows = PhraseLibrary(kLibraryPhrases, kLibraryCategories);
  const std::string path = (dir.path() / "import.xlsx").string();
  if (!store.StartUp(dir.path()) || !WritePhraseWorkbook(rows, path).saved) {
    state.SkipWithError("could not prepare the workbook");
    return;
  }
  // Released so the rows built for writing are not still held while the timed read builds its own.
  rows.clear();
  rows.shrink_to_fit();
  // The peak is a high-water mark, so growth shows only what the import needs beyond the peak
  // reached while preparing.
  const double rssBefore = PeakRssMb();
  int imported = 0;
  for (auto _ : state) {
    WorkbookRows read;
    std::string error;
    if (!ReadPhraseWorkbook(path, &read, &error)) {
      state.SkipWithError(error.c_str());
      // Leaves the loop because with no rows read there is nothing to import.
      break;
    }
    // Replace mode, as `--mode overwrite` does: every repetition ends with the same 100,000
    // phrases, whatever the store held before.
    const ImportOutcome outcome = RunImport(store, read, ImportMode::Replace);
    if (!outcome.imported) state.SkipWithError(outcome.error.c_str());
    imported = outcome.phrases;
  }
  state.counters["rows"] = imported;
  ReportMemory(state, rssBefore);
}

BENCHMARK(ImportWorkbook)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
}  // namespace velquo::bench

BENCHMARK_MAIN();
