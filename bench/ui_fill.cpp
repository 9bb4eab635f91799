// FillPhraseList with 10,000 cards (one in ten with attachments, icons from the cache).
#include <benchmark/benchmark.h>

#include "content/icon_cache.h"
#include "platform/fake/fake_shell.h"
#include "platform/qt/qt_icon_source.h"
#include "store/phrase_store.h"
#include "store_corpus.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/phrase_cards.h"
#include "ui_bench_support.h"

namespace velquo::bench {
namespace {

void FillPhraseList(benchmark::State& state) {
  BenchDir dir;
  PhraseStore store;
  if (!store.StartUp(dir.path()) ||
      !store.ImportLibrary(MakeWindowLibrary(10000), ImportMode::Replace)) {
    state.SkipWithError("could not build the library");
    return;
  }
  store.LoadCategories();
  store.LoadPhrases(store.Categories().front().id);
  FakeShell shell;
  QtIconSource source;
  IconCache icons(dir.path(), source);
  MainWindow window(store, shell, &icons, Palette::Standard());
  window.show();
  window.FillPhraseList();  // the first fill extracts the few icons into the cache
  for (auto _ : state) {
    window.FillPhraseList();
  }
  state.counters["cards"] = window.Cards()->Count();
}

BENCHMARK(FillPhraseList)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

}  // namespace
}  // namespace velquo::bench

int main(int argc, char** argv) {
  return velquo::bench::RunWindowBenchmarks(argc, argv);
}
