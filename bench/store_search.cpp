// SearchPhrases over a library of 100,000 phrases: as the desktop program searches (a copy of
// the phrases kept in memory) and as a one-off search reads them from the file; and the
// word-selection search with its matches in table order and ranked by use.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/fake/fake_shell.h"
#include "platform/fake/fake_ui_thread.h"
#include "store/phrase_search.h"
#include "store/phrase_store.h"
#include "store_corpus.h"

namespace velquo::bench {
namespace {

void SearchPhrases(benchmark::State& state, const char* keyword, bool keepCopy) {
  BenchDir dir;
  PhraseStore store;
  if (!StartWithPhrases(store, dir.path(), 100000, "商品咨询")) {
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

// Every phrase used some times over the counted days, as keyboard search's snapshot holds them.
void SelectionSearch(benchmark::State& state, const char* keyword, bool ranked) {
  BenchDir dir;
  PhraseStore store;
  if (!StartWithPhrases(store, dir.path(), 100000, "商品咨询")) {
    state.SkipWithError("could not build the library");
    return;
  }
  store.KeepSearchCopy();
  auto uses = std::make_shared<UseCounts>();
  for (const Phrase& phrase : store.ExportPhrases()) (*uses)[phrase.id] = phrase.id % 97;
  FakeShell shell;
  FakeUiThread ui;
  PhraseSearch search(
      store, shell, ui,
      ranked ? PhraseSearch::UseSource([uses] { return uses; }) : PhraseSearch::UseSource());
  for (auto _ : state) {
    search.SearchPhrases(keyword);
    benchmark::DoNotOptimize(search.Results());
  }
  state.counters["matches"] = search.Results()->Count();
}

BENCHMARK_CAPTURE(SelectionSearch, ascii_word_table_order, "vip", false)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(SelectionSearch, ascii_word_ranked_by_use, "vip", true)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

}  // namespace
}  // namespace velquo::bench

BENCHMARK_MAIN();
