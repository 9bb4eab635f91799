// Start-up to the first painted main window with a 10,000-phrase library: the library opened,
// the window created, filled and shown, until the phrase cards have been painted.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEvent>

#include "content/icon_cache.h"
#include "platform/fake/fake_shell.h"
#include "platform/qt/qt_icon_source.h"
#include "store/phrase_store.h"
#include "store_corpus.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/main_window_startup.h"
#include "ui/main_window/phrase_cards.h"
#include "ui_bench_support.h"

namespace velquo::bench {
namespace {

// Records that a paint event reached the watched object. Returning false lets the paint go on as
// usual.
class PaintWatch : public QObject {
 public:
  bool painted = false;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) painted = true;
    return false;
  }
};

void StartUpToFirstPaint(benchmark::State& state) {
  BenchDir dir;
  {
    // The library is built once in a store that goes out of scope before timing starts, so each
    // iteration opens it from disk as a real start-up would.
    PhraseStore builder;
    if (!builder.StartUp(dir.path()) ||
        !builder.ImportLibrary(MakeWindowLibrary(10000), ImportMode::Replace)) {
      state.SkipWithError("could not build the library");
      return;
    }
  }
  QtIconSource source;
  FakeShell shell;
  int cards = 0;
  for (auto _ : state) {
    PhraseStore store;
    IconCache icons(dir.path(), source);
    StartupParts parts(store, shell);
    parts.icons = &icons;
    parts.dataDir = dir.path();
    std::unique_ptr<MainWindow> window = CreateMainWindow(parts);
    PaintWatch watch;
    window->Cards()->viewport()->installEventFilter(&watch);
    window->show();
    while (!watch.painted) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    cards = window->Cards()->Count();
    // Teardown is left out of the timing. The events it posts are handled here so they do not
    // spill into the next iteration.
    state.PauseTiming();
    window.reset();
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
  // The count comes from the last iteration's window.
  state.counters["cards"] = cards;
}

BENCHMARK(StartUpToFirstPaint)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

}  // namespace
}  // namespace velquo::bench

int main(int argc, char** argv) {
  return velquo::bench::RunWindowBenchmarks(argc, argv);
}
