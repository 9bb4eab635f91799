// Keyboard search at 100,000 phrases: one keystroke in the pop-up to its cards painted, the
// first letter (every phrase looked at) and the next ones (the last hits narrowed), and the
// index build that each change of the library costs a worker.
#include <benchmark/benchmark.h>

#include <QLineEdit>

#include "platform/fake/fake_shell.h"
#include "store/keyboard_index.h"
#include "store_corpus.h"
#include "ui/search_window/search_window.h"
#include "ui/toolkit/card_list.h"
#include "ui_bench_support.h"

namespace velquo::bench {
namespace {

constexpr int kPhrases = 100000;

std::vector<Phrase> Library() {
  std::vector<Phrase> phrases;
  int id = 0;
  for (const ImportRow& row : MakeWindowLibrary(kPhrases)) {
    phrases.push_back({++id, row.title, row.content, row.file, 1});
  }
  return phrases;
}

const std::shared_ptr<const KeyboardIndex>& Index() {
  static const auto index = std::make_shared<const KeyboardIndex>(Library());
  return index;
}

void BuildIndex(benchmark::State& state) {
  const std::vector<Phrase> phrases = Library();
  for (auto _ : state) {
    KeyboardIndex index(phrases);
    benchmark::DoNotOptimize(index);
  }
}

// Types `typed` into an open pop-up, one keystroke per iteration: the keystroke's text change,
// the search, the cards filled and painted. Each iteration starts from the text before it.
void Keystroke(benchmark::State& state, const std::string& before, const std::string& typed) {
  FakeShell shell;
  UseCounts uses;
  for (int id = 1; id <= kPhrases; id += 97) uses[id] = id % 7;
  SearchWindow window(shell, nullptr, Palette::Standard(), {});
  window.Open(Index(), std::make_shared<const UseCounts>(uses), QPoint(100, 100));
  QCoreApplication::processEvents();
  const QString from = QString::fromStdString(before);
  const QString to = QString::fromStdString(before + typed);
  std::int64_t hits = 0;
  for (auto _ : state) {
    state.PauseTiming();
    window.Field()->setText(from);
    state.ResumeTiming();
    window.Field()->setText(to);
    window.List()->repaint();
    hits = window.List()->Count();
  }
  state.counters["cards"] = static_cast<double>(hits);
}

BENCHMARK(BuildIndex)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK_CAPTURE(Keystroke, first_letter, std::string(), std::string("k"))
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(Keystroke, second_letter, std::string("k"), std::string("d"))
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(Keystroke, han_word, std::string("退"), std::string("换"))
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

}  // namespace
}  // namespace velquo::bench

int main(int argc, char** argv) {
  return velquo::bench::RunWindowBenchmarks(argc, argv);
}
