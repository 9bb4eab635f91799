// SearchPhrases with the keywords that are hardest for LIKE, over long phrases: the longest
// pattern SQLite takes (50,000 bytes) made of "_", a shorter one that matches everywhere, and
// pieces of letters and "_" that half-match at every character.
#include <benchmark/benchmark.h>

#include <string>

#include "store/phrase_store.h"
#include "store_corpus.h"

namespace velquo::bench {
namespace {

constexpr int kPhrases = 1000;
constexpr std::size_t kPhraseChars = 10000;

void SearchLongPhrases(benchmark::State& state, std::string keyword) {
  BenchDir dir;
  PhraseStore store;
  std::vector<ImportRow> rows;
  for (int i = 0; i < kPhrases; ++i)
    rows.push_back({"长", "t", std::string(kPhraseChars, 'a'), ""});
  if (!store.StartUp(dir.path()) || !store.ImportLibrary(rows, ImportMode::Append)) {
    state.SkipWithError("could not build the library");
    return;
  }
  int matches = 0;
  for (auto _ : state) {
    MatchResultSet set = store.SearchPhrases(keyword);
    matches = set.Count();
    benchmark::DoNotOptimize(set);
  }
  state.counters["matches"] = matches;
}

std::string Alternating(std::size_t pairs, const std::string& end) {
  std::string keyword;
  for (std::size_t i = 0; i < pairs; ++i) keyword += "a_";
  return keyword + end;
}

BENCHMARK_CAPTURE(SearchLongPhrases, underscores_49998, std::string(49998, '_'))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SearchLongPhrases, underscores_5000, std::string(5000, '_'))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SearchLongPhrases, a_pairs_2500_then_b, Alternating(2500, "b"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SearchLongPhrases, a_pairs_24999_then_b, Alternating(24999, "b"))
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velquo::bench

BENCHMARK_MAIN();
