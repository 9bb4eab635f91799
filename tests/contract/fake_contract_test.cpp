// The port contracts on the in-memory desktop the behaviour tests use.
#include <future>
#include <optional>
#include <set>

#include "common/steady_clock.h"
#include "platform/fake/fake_clipboard.h"
#include "platform/fake/fake_input_synth.h"
#include "platform/fake/fake_key_watcher.h"
#include "platform/fake/fake_mouse_hook.h"
#include "platform/fake/fake_processes.h"
#include "platform/fake/fake_timer.h"
#include "platform/fake/fake_ui_thread.h"
#include "platform/fake/fake_window_event_hook.h"
#include "platform/fake/fake_window_system.h"
#include "support/wait_until.h"
#include "tests/contract/clipboard_contract.h"
#include "tests/contract/input_contract.h"
#include "tests/contract/processes_contract.h"
#include "tests/contract/timer_contract.h"
#include "tests/contract/ui_thread_contract.h"
#include "tests/contract/window_event_hook_contract.h"
#include "tests/contract/window_system_contract.h"

namespace velquo::contract {
namespace {

// Desk type for the contract suites over the in-memory fakes. It owns one fake per port and plays
// the desktop's side itself: on each PumpUntil step it turns recorded input, queued window events
// and elapsed time into calls on the fakes.
class FakeDesk {
 public:
  // Registered as this process's own id and image path, so windows opened here belong to it.
  static constexpr int kPid = 4242;
  static constexpr const char* kProgram = "/opt/velquo-tests/fake_contract_tests";

  FakeDesk() {
    processes_.SetOwnId(kPid);
    processes_.SetImagePath(kPid, kProgram);
  }

  UiThread& ui() { return ui_; }
  Clipboard& clipboard() { return clipboard_; }
  WindowSystem& windows() { return windows_; }
  RepeatingTimer& timer() { return timer_; }
  InputSynth& synth() { return synth_; }
  GlobalMouseHook& mouseHook() { return mouseHook_; }
  KeyWatcher& keyWatcher() { return keyWatcher_; }
  WindowEventHook& windowEvents() { return windowEvents_; }
  Processes& processes() { return processes_; }
  std::string ProgramPath() { return kProgram; }

  template <typename F>
  auto OnWorker(F work) -> decltype(work()) {
    // Runs `work` on a new thread and blocks on its result; no pending UI work runs while it
    // waits.
    return std::async(std::launch::async, work).get();
  }
  void PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    // Each polling step plays the desktop once: input, window events and timer first, then the UI
    // thread's pending work, so work posted by those deliveries can run in the same step.
    testing::WaitUntil(done, timeout, [this] {
      const std::int64_t now = SteadyMillis();
      DeliverInput(now);
      DeliverWindowEvents();
      TickTimer(now);
      ui_.RunPending();
    });
  }
  void OnMessage(std::function<void(MainMessage)> handler) {
    ui_.DispatchMessagesTo(std::move(handler));
  }
  // The fake stands in for the other application's read itself.
  std::optional<std::string> OtherAppReads(const std::string& format) {
    std::optional<std::string> bytes = format.empty() ? clipboard_.Text() : clipboard_.Format(format);
    // Only a read that finds bytes counts as a fetch, so an unoffered format leaves FetchCount
    // untouched.
    if (bytes) clipboard_.MarkFetched();
    return bytes;
  }

  WindowId OpenWindow(const std::string& className, Rect rect) {
    return windows_.Add({.className = className, .pid = kPid, .rect = rect});
  }
  WindowId OpenChild(WindowId parent) {
    // A child takes its parent's frame rect; the optional is dereferenced, so the parent must
    // still be open.
    return windows_.Add({.parent = parent, .pid = kPid, .rect = *windows_.FrameRect(parent)});
  }
  void CloseWindow(WindowId w) { windows_.Close(w); }
  void Minimize(WindowId w) {
    windows_.SetMinimized(w, true);
    // The change applies now, but its event waits in windowEventsOnTheirWay_ until the next pump.
    windowEventsOnTheirWay_.push_back({WindowEventKind::MinimizeStart, w});
  }
  void Restore(WindowId w) {
    windows_.SetMinimized(w, false);
    windowEventsOnTheirWay_.push_back({WindowEventKind::MinimizeEnd, w});
  }
  void Move(WindowId w, Point topLeft) {
    const Rect r = *windows_.FrameRect(w);
    // Keeps the size: (0,0,100,50) moved to (10,20) becomes (10,20,110,70).
    windows_.SetRect(w, {topLeft.x, topLeft.y, topLeft.x + r.Width(), topLeft.y + r.Height()});
    windowEventsOnTheirWay_.push_back({WindowEventKind::MoveSizeEnd, w});
  }
  int WindowsPid() { return kPid; }

 private:
  // The desktop's part, played while the UI thread runs: what the synth recorded reaches the
  // pointer, the mouse hook and the key watcher; a held key is reported again each interval.
  void DeliverInput(std::int64_t now) {
    const std::vector<InputEvent> events = synth_.Events();
    // delivered_ indexes the synth's whole record, so each event is delivered once however many
    // pumps see it.
    for (; delivered_ < events.size(); ++delivered_) {
      const InputEvent& e = events[delivered_];
      switch (e.kind) {
        case InputEvent::Kind::MovePointer:
          windows_.SetCursorPos(e.pos);
          break;
        case InputEvent::Kind::LeftDown:
        case InputEvent::Kind::LeftUp:
          // A button reports at the pointer's current position, wherever an earlier MovePointer
          // left it.
          mouseHook_.Fire({e.kind == InputEvent::Kind::LeftDown ? MouseEvent::Kind::LeftDown
                                                                 : MouseEvent::Kind::LeftUp,
                           windows_.CursorPos()});
          break;
        case InputEvent::Kind::KeyDown:
          // A key already down is repeating, not pressed.
          if (keysDown_.insert(e.vk).second && e.vk == keyWatcher_.Vk()) {
            keyWatcher_.Press(now);
            lastKeyNotice_ = now;
          }
          break;
        case InputEvent::Kind::KeyUp:
          keysDown_.erase(e.vk);
          break;
      }
    }
    // With a 100 ms interval and a press at 1000, a pump at 1050 reports nothing. One at 1100
    // calls StillHeld and moves the mark to 1100; a KeyUp ends the reports.
    if (keyWatcher_.Installed() && keysDown_.contains(keyWatcher_.Vk()) &&
        now - lastKeyNotice_ >= keyWatcher_.HeldIntervalMs()) {
      keyWatcher_.StillHeld(now);
      lastKeyNotice_ = now;
    }
  }
  // A window's events reach the hook installed when the UI thread runs, none when none is.
  void DeliverWindowEvents() {
    for (const WindowEvent& e : windowEventsOnTheirWay_) windowEvents_.Fire(e);
    // Cleared after firing, so each event reaches the hook at most once.
    windowEventsOnTheirWay_.clear();
  }
  // Ticks the hand-ticked timer on the real clock.
  void TickTimer(std::int64_t now) {
    // The first pump with an active timer only marks the start, and at most one Tick fires per
    // pump. With period 100 and a mark at 1000, a pump at 1250 ticks once and marks 1250. Going
    // inactive clears the mark, so a restart counts afresh.
    if (!timer_.Active()) {
      timerSince_.reset();
    } else if (!timerSince_) {
      timerSince_ = now;
    } else if (now - *timerSince_ >= timer_.Period()) {
      timerSince_ = now;
      timer_.Tick();
    }
  }

  FakeUiThread ui_;
  FakeClipboard clipboard_;
  FakeWindowSystem windows_;
  FakeTimer timer_;
  FakeInputSynth synth_;
  FakeMouseHook mouseHook_;
  FakeKeyWatcher keyWatcher_;
  FakeWindowEventHook windowEvents_;
  FakeProcesses processes_;
  // Window events raised by Minimize, Restore and Move, held until a pump delivers them.
  std::vector<WindowEvent> windowEventsOnTheirWay_;
  // How many of the synth's recorded events have already been delivered.
  std::size_t delivered_ = 0;
  // Virtual keys currently down, used to tell a new press from a repeat.
  std::set<int> keysDown_;
  // When the watched key was last reported as pressed or still held.
  std::int64_t lastKeyNotice_ = 0;
  // When the current timer period began; empty while the timer is inactive.
  std::optional<std::int64_t> timerSince_;
};

// Every contract suite runs against FakeDesk under the prefix Fake.
INSTANTIATE_TYPED_TEST_SUITE_P(Fake, ClipboardContract, FakeDesk);
INSTANTIATE_TYPED_TEST_SUITE_P(Fake, UiThreadContract, FakeDesk);
INSTANTIATE_TYPED_TEST_SUITE_P(Fake, WindowSystemContract, FakeDesk);
INSTANTIATE_TYPED_TEST_SUITE_P(Fake, TimerContract, FakeDesk);
INSTANTIATE_TYPED_TEST_SUITE_P(Fake, InputContract, FakeDesk);
INSTANTIATE_TYPED_TEST_SUITE_P(Fake, WindowEventHookContract, FakeDesk);
INSTANTIATE_TYPED_TEST_SUITE_P(Fake, ProcessesContract, FakeDesk);

}  // namespace
}  // namespace velquo::contract
