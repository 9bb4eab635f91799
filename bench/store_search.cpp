// SearchPhrases over a library of 100,000 phrases: as the desktop program searches (a copy of
// the phrases kept in memory) and as a one-off search reads them from the file.
#include <benchmark/benchmark.h>

#include "store/phrase_store.h"
#include "store_corpus.h"

namespace velquo::bench {
namespace {

void SearchPhrases(benchmark::State& state, const char* keyword, bool keepCopy) {
  BenchDir dir;
  PhraseStore store;
  if (!store.StartUp(dir.path()) ||
      !store.ImportLibrary(MakePhrases(100000, "商品咨询"), ImportMode::Append)) {
    state.SkipWithError("could not build the library");
    return;
  }
  if (keepCopy) store.KeepSearchCopy();
  int matches = 0;
  for (auto _ : state) {
    MatchResultSet set = store.SearchPhrases(keyword);
    matches = set.Count();
    benchmark::DoNotOptimize(set);
  }
  state.counters["matches"] = matches;
}

BENCHMARK_CAPTURE(SearchPhrases, chinese_word, kRareWord, true)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(SearchPhrases, ascii_word_other_case, "vip", true)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(SearchPhrases, chinese_word_from_file, kRareWord, false)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(SearchPhrases, ascii_word_other_case_from_file, "vip", false)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

}  // namespace
}  // namespace velquo::bench

BENCHMARK_MAIN();
