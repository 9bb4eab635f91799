// The cost of the word-selection hook procedure per mouse event on the fake desktop: the
// window under the pointer, its owner, the press record and, on a moved release, the lookup
// in the application list. Target: at most 20 µs per event.
#include <benchmark/benchmark.h>

#include <string>

#include "aids/selection_matcher.h"
#include "common/serial_worker.h"
#include "delivery/switch_settings.h"
#include "delivery/target_apps.h"
#include "platform/fake/fake_clipboard.h"
#include "platform/fake/fake_input_synth.h"
#include "platform/fake/fake_key_watcher.h"
#include "platform/fake/fake_mouse_hook.h"
#include "platform/fake/fake_processes.h"
#include "platform/fake/fake_shell.h"
#include "platform/fake/fake_ui_thread.h"
#include "platform/fake/fake_window_system.h"
#include "store/phrase_search.h"
#include "store/phrase_store.h"
#include "support/temp_dir.h"

namespace velquo {
namespace {

// A desktop of twenty windows and a chat window with its transcript on top; the chat
// program among twenty listed applications.
struct Desktop {
  Desktop() {
    store.StartUp(dataDir.path());
    for (int i = 0; i < 20; ++i) {
      std::string name = "app" + std::to_string(i);
      processes.SetImagePath(200 + i, "/usr/bin/" + name);
      windows.Add({.className = "Other" + std::to_string(i),
                   .pid = 200 + i,
                   .rect = {i * 10, i * 10, i * 10 + 300, i * 10 + 200}});
      store.AddTargetApp(name, "/usr/bin/" + name, "未设置");
    }
    processes.SetImagePath(100, "/opt/wechat/WeChat");
    store.AddTargetApp("WeChat", "/opt/wechat/WeChat", "回车键");
    WindowId chat =
        windows.Add({.className = "WeChatMainWndForPC", .pid = 100, .rect = {300, 200, 1100, 800}});
    windows.Add({.parent = chat, .rect = {350, 250, 1050, 750}});
    processes.SetImagePath(300, "/usr/bin/editor");
    windows.Add({.className = "Editor", .pid = 300, .rect = {1100, 0, 1900, 800}});
  }

  testing::TempDir dataDir;
  PhraseStore store;
  FakeWindowSystem windows;
  FakeProcesses processes;
  FakeShell shell;
  FakeUiThread ui;
  FakeClipboard clipboard;
  FakeInputSynth input;
  FakeMouseHook hook;
  FakeKeyWatcher keys;
  SwitchSettings switches;
  TargetApps apps{windows, processes, store, ui, shell};
  PhraseSearch search{store, shell, ui};
  SerialWorker lane;
  SelectionMatcher matcher{
      {switches, hook, keys, apps, windows, clipboard, input, search, shell, lane}};
};

// Alternates a press and a release; neither starts a copy, so only the hook's own work counts.
void RunPressAndRelease(benchmark::State& state, Point press, Point release) {
  Desktop desktop;
  const MouseEvent events[] = {{MouseEvent::Kind::LeftDown, press},
                               {MouseEvent::Kind::LeftUp, release}};
  int i = 0;
  for (auto _ : state) {
    desktop.matcher.OnMouse(events[i]);
    i ^= 1;
  }
  state.SetItemsProcessed(state.iterations());
}

// A plain click in the listed chat window's transcript.
void BM_SelectionHookClickInAListedApplication(benchmark::State& state) {
  RunPressAndRelease(state, {600, 500}, {600, 500});
}
BENCHMARK(BM_SelectionHookClickInAListedApplication);

// A drag-selection in an unlisted application: the release looks the program up in the list.
void BM_SelectionHookDragInAnUnlistedApplication(benchmark::State& state) {
  RunPressAndRelease(state, {1200, 300}, {1500, 320});
}
BENCHMARK(BM_SelectionHookDragInAnUnlistedApplication);

}  // namespace
}  // namespace velquo

BENCHMARK_MAIN();
