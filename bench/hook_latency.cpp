// Press-to-callback latency of the global mouse hook on a real X server: from a synthesised
// button press to the callback running on the UI thread. Needs a display, so run it on the
// test bench: tests/e2e/bench.sh <build>/bench/hook_latency_bench. Target: median ≤ 5 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

#include "platform/ui_thread.h"
#include "platform/x11/x11_global_mouse_hook.h"
#include "platform/x11/x11_input_feed.h"
#include "platform/x11/x11_input_synth.h"

namespace velquo {
namespace {

using Clock = std::chrono::steady_clock;

// The benchmark thread plays the UI thread: it sleeps until a task is posted and runs it.
class WaitingUiThread : public UiThread {
 public:
  void Post(std::function<void()> task) override {
    {
      std::lock_guard lock(mutex_);
      tasks_.push_back(std::move(task));
    }
    posted_.notify_one();
  }
  void PostMessage(MainMessage) override {}
  bool IsUiThread() const override { return true; }

  // Runs the next task; false when none came within the timeout.
  bool RunNext(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    if (!posted_.wait_for(lock, timeout, [&] { return !tasks_.empty(); })) return false;
    auto task = std::move(tasks_.front());
    tasks_.pop_front();
    lock.unlock();
    task();
    return true;
  }

 private:
  std::mutex mutex_;
  std::condition_variable posted_;
  std::deque<std::function<void()>> tasks_;
};

void BM_PressToCallback(benchmark::State& state) {
  X11InputFeed feed;
  WaitingUiThread ui;
  X11GlobalMouseHook hook(feed, ui);
  X11InputSynth synth;
  Clock::time_point calledAt;
  if (!synth.Ok() || !hook.Install([&](const MouseEvent&) { calledAt = Clock::now(); })) {
    state.SkipWithError("no X display with RECORD and XTEST");
    return;
  }
  synth.MovePointer({5, 5});
  std::vector<double> latenciesUs;
  for (auto _ : state) {
    Clock::time_point start = Clock::now();
    synth.LeftDown();
    if (!ui.RunNext(std::chrono::seconds(5))) {
      state.SkipWithError("the press never reached the callback");
      return;
    }
    double us = std::chrono::duration<double, std::micro>(calledAt - start).count();
    latenciesUs.push_back(us);
    state.SetIterationTime(us / 1e6);
    synth.LeftUp();
    ui.RunNext(std::chrono::seconds(5));
  }
  std::ranges::sort(latenciesUs);
  state.counters["median_us"] = latenciesUs[latenciesUs.size() / 2];
  state.counters["p90_us"] = latenciesUs[latenciesUs.size() * 9 / 10];
}
BENCHMARK(BM_PressToCallback)->UseManualTime()->Iterations(500)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velquo

BENCHMARK_MAIN();
