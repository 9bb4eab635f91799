// SearchPhrases with the keywords that are hardest for LIKE. Over long phrases: the longest
// pattern SQLite takes (50,000 bytes) made of "_", a shorter one that matches everywhere, and
// pieces of letters and "_" that half-match at every character. Over 100,000 phrases: keywords
// of nothing but "%", and a plain word that half-matches at every character of its texts.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "store/phrase_store.h"
#include "store_corpus.h"

namespace velquo::bench {
namespace {

constexpr int kPhrases = 1000;
constexpr std::size_t kPhraseChars = 10000;
constexpr int kManyPhrases = 100000;
constexpr std::size_t kRepeatedChars = 1000;

void Search(benchmark::State& state, const std::vector<ImportRow>& rows,
            const std::string& keyword) {
  BenchDir dir;
  PhraseStore store;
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

void SearchLongPhrases(benchmark::State& state, std::string keyword) {
  Search(state, std::vector<ImportRow>(kPhrases, {"长", "t", std::string(kPhraseChars, 'a'), ""}),
         keyword);
}

void SearchManyPhrases(benchmark::State& state, std::string keyword) {
  Search(state, MakePhrases(kManyPhrases, "商品咨询"), keyword);
}

// Texts of one repeated letter, the keyword that letter then another: a naive search compares
// almost the whole keyword at every character.
void SearchRepeatedLetter(benchmark::State& state, std::string keyword) {
  Search(state,
         std::vector<ImportRow>(kManyPhrases, {"重复", "t", std::string(kRepeatedChars, 'a'), ""}),
         keyword);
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
BENCHMARK_CAPTURE(SearchManyPhrases, percents_10000, std::string(10000, '%'))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SearchManyPhrases, percents_131000, std::string(131000, '%'))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SearchRepeatedLetter, letters_499_then_b, std::string(499, 'a') + "b")
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velquo::bench

BENCHMARK_MAIN();
