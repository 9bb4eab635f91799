// How long the agent waits after a gesture, measured on a real X server against the fake chat
// client: from the synthesised button release (the second press of a double-click) to the paste
// arriving in the client, and to the match results window being shown (selection); from the
// keyboard search hotkey's key press to its pop-up shown; and against Chromium, to the text in
// a page's editable box (the page's input event, on its own clock). Run it on the test bench:
// tests/e2e/bench.sh <build>/bench/gesture_latency_bench. Targets (medians): drop ≤ 80 ms,
// double-click ≤ 150 ms, selection ≤ 60 ms, hotkey ≤ 50 ms; into Chromium's box: double-click
// ≤ 60 ms, drop ≤ 100 ms.
#include <benchmark/benchmark.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "percentile.h"
#include "shown_windows.h"
#include "tests/e2e/real/chromium_page.h"
#include "tests/e2e/velquo_desk.h"
// After the test headers: X11's macros would break them.
#include "platform/x11/x11_input_synth.h"

namespace velquo {
namespace {

using namespace e2e;
using Clock = std::chrono::steady_clock;
using bench::ShownWindows;

// Velquo on a library of one phrase with the fake chat client registered, the client beside it.
class Bench : public VelquoDesk {
 public:
  explicit Bench(const std::string& content) {
    ok_ = MakeLibrary({{content, ""}}, {{app_}}) && StartVelquo();
    chat_ = std::make_unique<ChatClient>(ChatClient::Options{.windowClass = "WeChatMainWndForPC",
                                                             .geometry = {420, 150, 1020, 600},
                                                             .transcript = content});
    ok_ = ok_ && chat_->WaitReady() && synth_.Ok();
  }

  bool Ok() const { return ok_; }
  const ChatClient& Chat() const { return *chat_; }
  Rect Main() const { return ClientRect(main_); }

  // Milliseconds from `release` until `done`; negative when it never came.
  static double Time(const std::function<void()>& release, const std::function<bool()>& done) {
    const Clock::time_point start = Clock::now();
    release();
    if (!WaitUntil(done, 10s, [] { std::this_thread::sleep_for(1ms); })) return -1;
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  }

  X11InputSynth synth_;

 private:
  std::unique_ptr<ChatClient> chat_;
  bool ok_ = false;
};

// Runs `once` per iteration (it returns the milliseconds it measured) and reports the median.
void Measure(benchmark::State& state, const std::function<double()>& once) {
  std::vector<double> ms;
  for (auto _ : state) {
    const double elapsed = once();
    if (elapsed < 0) {
      state.SkipWithError("the gesture never arrived");
      return;
    }
    ms.push_back(elapsed);
    state.SetIterationTime(elapsed / 1e3);
  }
  state.counters["median_ms"] = bench::Percentile(ms, 50);
  state.counters["p90_ms"] = bench::Percentile(ms, 90);
}

void BM_DropToPaste(benchmark::State& state) {
  Bench bench("你好，请问有什么可以帮您");
  if (!bench.Ok()) return state.SkipWithError("the bench did not come up");
  const Rect box = ClientRect(bench.Chat().window());
  Measure(state, [&] {
    const Point card = bench.OnCard(0, 40);
    const std::size_t before = bench.Chat().Lines("paste").size();
    Agent({"mousemove", "--sync", Str(card.x), Str(card.y), "mousedown", "1", "sleep", "0.1",
           "mousemove", "--sync", Str(box.left + 300), Str(box.bottom - 40), "sleep", "0.1"});
    const double ms = Bench::Time([&] { bench.synth_.LeftUp(); },
                                  [&] { return bench.Chat().Lines("paste").size() > before; });
    std::this_thread::sleep_for(300ms);  // the main window settles back
    return ms;
  });
}
BENCHMARK(BM_DropToPaste)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_DoubleClickToPaste(benchmark::State& state) {
  Bench bench("你好，请问有什么可以帮您");
  if (!bench.Ok() || !bench.FlipSwitch(VelquoDesk::kDoubleClickSwitch)) {
    return state.SkipWithError("the bench did not come up");
  }
  const Rect box = ClientRect(bench.Chat().window());
  Measure(state, [&] {
    const Point card = bench.OnCard(0, 200);
    const std::size_t before = bench.Chat().Lines("paste").size();
    Agent({"mousemove", "--sync", Str(box.left + 300), Str(box.bottom - 40), "click", "1", "sleep",
           "0.2", "mousemove", "--sync", Str(card.x), Str(card.y), "click", "1", "sleep", "0.08"});
    // The second press is the double-click.
    const double ms = Bench::Time(
        [&] {
          bench.synth_.LeftDown();
          bench.synth_.LeftUp();
        },
        [&] { return bench.Chat().Lines("paste").size() > before; });
    std::this_thread::sleep_for(300ms);
    return ms;
  });
}
BENCHMARK(BM_DoubleClickToPaste)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);

void BM_SelectionToResults(benchmark::State& state) {
  Bench bench("退货");
  if (!bench.Ok()) return state.SkipWithError("the bench did not come up");
  Agent({"key", "Caps_Lock", "sleep", "0.18", "key", "Caps_Lock", "sleep", "0.3"});
  const Rect chat = ClientRect(bench.Chat().window());
  ShownWindows shown;
  Measure(state, [&] {
    // A click into the chat window closes the results window; one below the line also clears
    // the selection, so the press that follows starts a new one.
    Agent({"mousemove", "--sync", Str(chat.left + 14), Str(chat.top + 174), "click", "1", "sleep",
           "0.3"});
    WaitUntil([] { return FindByClass("SoWindow") == 0; }, 5s);
    Agent({"mousemove", "--sync", Str(chat.left + 14), Str(chat.top + 24), "mousedown", "1",
           "sleep", "0.1", "mousemove", "--sync", Str(chat.left + 300), Str(chat.top + 24), "sleep",
           "0.1"});
    return Bench::Time([&] { bench.synth_.LeftUp(); }, [&] { return shown.Shown("SoWindow"); });
  });
}
BENCHMARK(BM_SelectionToResults)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);

void BM_HotkeyToPopup(benchmark::State& state) {
  Bench bench("您的快递已发出");
  if (!bench.Ok()) return state.SkipWithError("the bench did not come up");
  const Rect box = ClientRect(bench.Chat().window());
  Agent({"mousemove", "--sync", Str(box.left + 300), Str(box.bottom - 40), "click", "1"});
  constexpr int kSpace = 0x20;
  ShownWindows shown;
  Measure(state, [&] {
    std::this_thread::sleep_for(200ms);
    // Ctrl+Alt held; the press of Space completes the hotkey.
    bench.synth_.KeyDown(vk::kControl);
    bench.synth_.KeyDown(vk::kMenu);
    const double ms = Bench::Time([&] { bench.synth_.KeyDown(kSpace); },
                                  [&] { return shown.Shown("SearchWindow"); });
    bench.synth_.KeyUp(kSpace);
    bench.synth_.KeyUp(vk::kMenu);
    bench.synth_.KeyUp(vk::kControl);
    // Escape closes it and gives the chat window its focus back.
    Agent({"key", "Escape"});
    WaitUntil([&] { return !shown.Shown("SearchWindow"); }, 5s);
    return ms;
  });
}
BENCHMARK(BM_HotkeyToPopup)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);

// Velquo with Chromium listed, on the page of our own beside it.
class BrowserBench : public VelquoDesk {
 public:
  BrowserBench() {
    ok_ = MakeLibrary({{"您好[微笑]，请问有什么可以帮您", ""}}, {{"chromium"}}) && StartVelquo() &&
          page_.WaitReady() && synth_.Ok();
  }

  bool Ok() const { return ok_; }
  real::ChromiumPage& Page() { return page_; }

  // Milliseconds from `release` to the box's next input event, by the page's clock (the
  // machine's wall clock); negative when none came.
  double Latency(const std::function<void()>& release) {
    const std::size_t before = page_.WaitForEvents("input", 0, 0ms).size();
    const double start = std::chrono::duration<double, std::milli>(
                             std::chrono::system_clock::now().time_since_epoch())
                             .count();
    release();
    const auto input = page_.WaitForEvents("input", before + 1, 10s);
    return input.size() > before ? input[before].value("at", 0.0) - start : -1;
  }

  X11InputSynth synth_;

 private:
  real::ChromiumPage page_;  // starts while Velquo does
  bool ok_ = false;
};

void BM_DropToChromiumBox(benchmark::State& state) {
  BrowserBench bench;
  if (!bench.Ok()) return state.SkipWithError("the bench did not come up");
  Measure(state, [&] {
    if (!bench.Page().ClearBox()) return -1.0;
    const Point card = bench.OnCard(0, 40);
    const Point box = bench.Page().BoxPoint();
    Agent({"mousemove", "--sync", Str(card.x), Str(card.y), "mousedown", "1", "sleep", "0.1",
           "mousemove", "--sync", Str(box.x), Str(box.y), "sleep", "0.1"});
    const double ms = bench.Latency([&] { bench.synth_.LeftUp(); });
    std::this_thread::sleep_for(300ms);  // the main window settles back
    return ms;
  });
}
BENCHMARK(BM_DropToChromiumBox)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);

void BM_DoubleClickToChromiumBox(benchmark::State& state) {
  BrowserBench bench;
  if (!bench.Ok() || !bench.FlipSwitch(VelquoDesk::kDoubleClickSwitch)) {
    return state.SkipWithError("the bench did not come up");
  }
  Measure(state, [&] {
    // Clearing the box clicks into it: Chromium is the last clicked application.
    if (!bench.Page().ClearBox()) return -1.0;
    const Point card = bench.OnCard(0, 200);
    Agent({"mousemove", "--sync", Str(card.x), Str(card.y), "click", "1", "sleep", "0.08"});
    const double ms = bench.Latency([&] {
      bench.synth_.LeftDown();
      bench.synth_.LeftUp();
    });
    std::this_thread::sleep_for(300ms);
    return ms;
  });
}
BENCHMARK(BM_DoubleClickToChromiumBox)
    ->UseManualTime()
    ->Iterations(15)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velquo

BENCHMARK_MAIN();
