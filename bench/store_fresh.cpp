// Start-up on an empty data directory: create the file and tables, seed them, load the lists.
#include <benchmark/benchmark.h>

#include <optional>

#include "store/phrase_store.h"
#include "store_corpus.h"

namespace velquo::bench {
namespace {

void OpenAndSeedFreshDatabase(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    std::optional<BenchDir> dir;
    dir.emplace();
    state.ResumeTiming();
    {
      PhraseStore store;
      if (!store.StartUp(dir->path())) state.SkipWithError("start-up failed");
    }
    state.PauseTiming();
    dir.reset();
    state.ResumeTiming();
  }
}

BENCHMARK(OpenAndSeedFreshDatabase)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

}  // namespace
}  // namespace velquo::bench

BENCHMARK_MAIN();
