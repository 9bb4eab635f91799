// LoadPhrases of a category holding 10,000 phrases.
#include <benchmark/benchmark.h>

#include "store/phrase_store.h"
#include "store_corpus.h"

namespace velquo::bench {
namespace {

void LoadPhrases(benchmark::State& state) {
  BenchDir dir;
  PhraseStore store;
  if (!StartWithPhrases(store, dir.path(), 10000, "大分类")) {
    state.SkipWithError("could not build the library");
    return;
  }
  // Looked up by the same name passed to StartWithPhrases, so each timed load reads the 10,000
  // imported phrases.
  const int classId = store.FindOrAddCategory("大分类");
  for (auto _ : state) {
    store.LoadPhrases(classId);
  }
  // The size left by the last load confirms that the timed loads saw the whole category.
  state.counters["phrases"] = static_cast<double>(store.Phrases().size());
}

BENCHMARK(LoadPhrases)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace velquo::bench

BENCHMARK_MAIN();
