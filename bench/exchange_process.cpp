// `velquo export` and `velquo import --mode overwrite` of 100,000 phrases as whole processes,
// as a script of the agent's sees them: start, opening the library, the work and the exit.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include "exchange/workbook/workbook_export.h"
#include "exchange_bench_support.h"
#include "store_corpus.h"
#include "support/run_program.h"

namespace velquo::bench {
namespace {

// CPU seconds of the finished child processes so far: on a busy machine a steadier measure
// than the wall clock.
double ChildCpu() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

bool Velquo(benchmark::State& state, const BenchDir& dir, std::vector<std::string> args) {
  args.insert(args.begin(), {VELQUO_BINARY, "--data-dir", dir.path().string()});
  std::string out;
  const double before = ChildCpu();
  const bool ok = testing::RunProgram(args, &out) == 0;
  state.counters["child_cpu_ms"] = (ChildCpu() - before) * 1000;
  return ok;
}

bool FillLibrary(const BenchDir& dir) {
  PhraseStore store;
  return store.StartUp(dir.path()) &&
         store.ImportLibrary(PhraseLibrary(kLibraryPhrases, kLibraryCategories),
                             ImportMode::Replace);
}

void ExportProcess(benchmark::State& state) {
  BenchDir dir;
  if (!FillLibrary(dir)) {
    state.SkipWithError("could not build the library");
    return;
  }
  const std::string file = (dir.path() / "export.xlsx").string();
  for (auto _ : state) {
    if (!Velquo(state, dir, {"export", file})) state.SkipWithError("velquo export failed");
  }
}

void ImportProcess(benchmark::State& state) {
  BenchDir dir;
  const std::string file = (dir.path() / "import.xlsx").string();
  if (!FillLibrary(dir) ||
      !WritePhraseWorkbook(PhraseLibrary(kLibraryPhrases, kLibraryCategories), file).saved) {
    state.SkipWithError("could not prepare the workbook");
    return;
  }
  for (auto _ : state) {
    if (!Velquo(state, dir, {"import", file, "--mode", "overwrite"})) {
      state.SkipWithError("velquo import failed");
    }
  }
}

BENCHMARK(ExportProcess)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(ImportProcess)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
}  // namespace velquo::bench

BENCHMARK_MAIN();
