// The cost of one desktop mouse event on its way through the global hook: decoding the
// recorded wire event, handing it to the hook, posting it to the UI thread and running the
// callback there. Runs on the fake desktop (no display); target: at most 20 µs per event.
#include <benchmark/benchmark.h>

#include <cstring>
#include <mutex>
#include <vector>

#include "delivery/target_apps.h"
#include "platform/fake/fake_processes.h"
#include "platform/fake/fake_shell.h"
#include "platform/fake/fake_ui_thread.h"
#include "platform/fake/fake_window_system.h"
#include "platform/x11/x11_global_mouse_hook.h"
#include "platform/x11/x11_input_feed.h"
#include "store/phrase_store.h"

namespace velquo {
namespace {

// Dispatches like the recording thread does: under the listeners' lock.
class BenchSource : public InputSource {
 public:
  bool Add(InputListener* listener) override {
    std::lock_guard lock(mutex_);
    listeners_.push_back(listener);
    return true;
  }
  void Remove(InputListener* listener) override {
    std::lock_guard lock(mutex_);
    std::erase(listeners_, listener);
  }
  void Dispatch(const RawInput& input) {
    std::lock_guard lock(mutex_);
    for (InputListener* l : listeners_) l->OnInput(input);
  }

 private:
  std::mutex mutex_;
  std::vector<InputListener*> listeners_;
};

std::vector<unsigned char> WireButton(unsigned char type, int x, int y) {
  std::vector<unsigned char> wire(32, 0);
  wire[0] = type;
  wire[1] = 1;
  std::int16_t rx = static_cast<std::int16_t>(x);
  std::int16_t ry = static_cast<std::int16_t>(y);
  std::memcpy(wire.data() + 20, &rx, 2);
  std::memcpy(wire.data() + 22, &ry, 2);
  return wire;
}

template <typename Callback>
void RunHookPath(benchmark::State& state, Callback callback) {
  BenchSource source;
  FakeUiThread ui;
  X11GlobalMouseHook hook(source, ui);
  hook.Install(callback);
  const auto press = WireButton(4, 400, 300);
  const auto release = WireButton(5, 420, 310);
  bool down = true;
  for (auto _ : state) {
    const auto& wire = down ? press : release;
    down = !down;
    std::optional<RawInput> input = DecodeDeviceEvent(wire.data(), wire.size(), false);
    source.Dispatch(*input);
    ui.RunPending();
  }
}

void BM_HookPathToCallback(benchmark::State& state) {
  int seen = 0;
  RunHookPath(state, [&](const MouseEvent&) { benchmark::DoNotOptimize(++seen); });
}
BENCHMARK(BM_HookPathToCallback);

// With the last-clicked hook's own work on every press: the window under the pointer, its
// owner, class and process.
void BM_HookPathRecordingTheLastClickedApplication(benchmark::State& state) {
  FakeWindowSystem windows;
  FakeProcesses processes;
  FakeShell shell;
  FakeUiThread ui;
  PhraseStore store;
  processes.SetImagePath(100, "/opt/wechat/WeChat");
  for (int i = 0; i < 20; ++i) {
    windows.Add({.className = "Other" + std::to_string(i),
                 .pid = 200 + i,
                 .rect = {i * 10, i * 10, i * 10 + 300, i * 10 + 200}});
  }
  WindowId chat =
      windows.Add({.className = "WeChatMainWndForPC", .pid = 100, .rect = {300, 200, 1100, 800}});
  windows.Add({.parent = chat, .rect = {350, 250, 1050, 750}});
  TargetApps apps(windows, processes, store, ui, shell);
  RunHookPath(state, [&](const MouseEvent& e) {
    if (e.kind == MouseEvent::Kind::LeftDown) {
      apps.RecordLastClicked(windows.RootOwner(windows.WindowAt(e.pos)));
    }
  });
}
BENCHMARK(BM_HookPathRecordingTheLastClickedApplication);

}  // namespace
}  // namespace velquo

BENCHMARK_MAIN();
