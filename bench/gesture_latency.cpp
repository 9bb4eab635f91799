// How long the agent waits after a gesture, measured on a real X server against the fake chat
// client: from the synthesised button release to the paste arriving in the client (drop), and
// to the match results window being shown (selection). Run it on the test bench:
// tests/e2e/bench.sh <build>/bench/gesture_latency_bench. Targets: drop ≤ 80 ms,
// selection ≤ 350 ms (medians).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/x11/x11_input_synth.h"
#include "tests/e2e/e2e_support.h"

namespace velquo {
namespace {

using namespace e2e;
using Clock = std::chrono::steady_clock;

std::string Str(int v) {
  return std::to_string(v);
}

// Velquo on a library of one phrase with the fake chat client registered, the client beside it.
class Bench {
 public:
  explicit Bench(const std::string& content) {
    std::filesystem::create_directories(dir_);
    const std::string app = std::filesystem::path(ChatClient::BinaryPath()).filename().string();
    const std::string sql =
        "CREATE TABLE class (id INTEGER PRIMARY KEY, title TEXT);"
        "CREATE TABLE huashu (id INTEGER PRIMARY KEY, title TEXT,content TEXT,file TEXT,"
        "class INT);"
        "CREATE TABLE applist (id INTEGER PRIMARY KEY, name TEXT, path TEXT, cmd TEXT, "
        "follow TEXT);"
        "INSERT INTO class (title) VALUES ('常用');"
        "INSERT INTO huashu (title, content, file, class) VALUES ('标题', '" +
        content +
        "', '', 1);"
        "INSERT INTO applist (name, path, cmd, follow) VALUES ('" +
        app + "', '', '未设置', '');";
    ok_ = Run({"sqlite3", (dir_ / "data").string(), sql}) == 0;
    velquo_ = std::make_unique<Process>(
        std::vector<std::string>{VELQUO_BINARY, "--data-dir", dir_.string()});
    ok_ = ok_ && WaitUntil([&] { return (main_ = FindByClass("MainWindow")) != 0; }, 60s);
    chat_ = std::make_unique<ChatClient>(ChatClient::Options{.windowClass = "WeChatMainWndForPC",
                                                             .geometry = {420, 150, 1020, 600},
                                                             .transcript = content});
    ok_ = ok_ && chat_->WaitReady();
    std::this_thread::sleep_for(500ms);
    ok_ = ok_ && WaitUntil(
                     [&] {
                       Agent({"windowmove", std::to_string(main_), "0", "0"});
                       return ClientRect(main_).left == 0;
                     },
                     10s);
  }

  bool Ok() const { return ok_ && synth_.Ok(); }
  const ChatClient& Chat() const { return *chat_; }
  X11InputSynth& Synth() { return synth_; }
  Rect Main() const { return ClientRect(main_); }

 private:
  const std::filesystem::path dir_ = TempDir() / "gesture-bench";
  std::unique_ptr<Process> velquo_;
  std::unique_ptr<ChatClient> chat_;
  X11InputSynth synth_;
  WindowId main_ = 0;
  bool ok_ = false;
};

void Report(benchmark::State& state, std::vector<double>& ms) {
  if (ms.empty()) return;
  std::ranges::sort(ms);
  state.counters["median_ms"] = ms[ms.size() / 2];
  state.counters["p90_ms"] = ms[ms.size() * 9 / 10];
}

void BM_DropToPaste(benchmark::State& state) {
  Bench bench("你好，请问有什么可以帮您");
  if (!bench.Ok()) {
    state.SkipWithError("the bench did not come up");
    return;
  }
  const Rect box = ClientRect(bench.Chat().window());
  std::vector<double> ms;
  for (auto _ : state) {
    const Rect main = bench.Main();
    const std::size_t before = bench.Chat().Lines("paste").size();
    Agent({"mousemove", "--sync", Str(main.left + 50), Str(main.top + 158), "mousedown", "1",
           "sleep", "0.1", "mousemove", "--sync", Str(box.left + 300), Str(box.bottom - 40),
           "sleep", "0.1"});
    const Clock::time_point start = Clock::now();
    bench.Synth().LeftUp();
    if (!WaitUntil([&] { return bench.Chat().Lines("paste").size() > before; }, 10s,
                   [] { std::this_thread::sleep_for(1ms); })) {
      state.SkipWithError("the paste never arrived");
      return;
    }
    const double elapsed = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    ms.push_back(elapsed);
    state.SetIterationTime(elapsed / 1e3);
    std::this_thread::sleep_for(300ms);  // let the main window settle back
  }
  Report(state, ms);
}
BENCHMARK(BM_DropToPaste)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_SelectionToResults(benchmark::State& state) {
  Bench bench("退货");
  if (!bench.Ok()) {
    state.SkipWithError("the bench did not come up");
    return;
  }
  Agent({"key", "Caps_Lock", "sleep", "0.27", "key", "Caps_Lock", "sleep", "0.3"});
  const Rect chat = ClientRect(bench.Chat().window());
  const Rect main = bench.Main();
  std::vector<double> ms;
  for (auto _ : state) {
    // Over the phrase list and out again arms the click that closes the results window.
    Agent({"mousemove", "--sync", Str(main.left + 150), Str(main.top + 300), "sleep", "0.1",
           "mousemove", "--sync", Str(chat.left + 300), Str(chat.bottom - 40), "click", "1",
           "sleep", "0.3"});
    WaitUntil([] { return FindByClass("SoWindow") == 0; }, 5s);
    Agent({"mousemove", "--sync", Str(chat.left + 14), Str(chat.top + 24), "mousedown", "1",
           "sleep", "0.1", "mousemove", "--sync", Str(chat.left + 300), Str(chat.top + 24), "sleep",
           "0.1"});
    const Clock::time_point start = Clock::now();
    bench.Synth().LeftUp();
    if (!WaitUntil([] { return FindByClass("SoWindow") != 0; }, 10s)) {
      state.SkipWithError("the results window never came");
      return;
    }
    const double elapsed = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    ms.push_back(elapsed);
    state.SetIterationTime(elapsed / 1e3);
  }
  Report(state, ms);
}
BENCHMARK(BM_SelectionToResults)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velquo

BENCHMARK_MAIN();
