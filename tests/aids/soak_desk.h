#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/clipboard.h"
#include "platform/fake/fake_clipboard.h"
#include "platform/fake/fake_window_system.h"
#include "platform/input_synth.h"

// The fake desktop's side of a soak: how synthesised input lands in other applications, and a
// watchdog that turns a stuck soak into a failure.
namespace velquo::soak {

// The soak's length and seed: VELQUO_SOAK_ROUNDS and VELQUO_SOAK_SEED override these.
int Rounds(int buildDefault);
std::uint64_t Seed(std::uint64_t fallback);

// One key press as the desktop saw it.
struct KeyPress {
  int gesture = 0;  // 1 for the first
  int vk = 0;
  WindowId focused = 0;                    // the top-level window that got it
  std::optional<ClipboardContent> pasted;  // Ctrl+V: what that window fetched
};

// What one gesture must do on the desktop.
struct Expected {
  std::string what;
  WindowId target = 0;                   // every key of the gesture goes there
  std::vector<int> keys;                 // key downs, in order
  std::vector<ClipboardContent> pastes;  // the clipboard at each Ctrl+V, in order
};

// Every key press against what its gesture had to do (`expected`[0] is gesture 1); reports
// the first few gestures that went wrong.
void CheckGestures(const std::vector<KeyPress>& presses, const std::vector<Expected>& expected);

// The other applications as synthesised input reaches them: a click focuses the window under
// the pointer, Ctrl+V has the focused window
// fetch the clipboard at once. Every key press is kept with the gesture it belongs to.
class DeskInput : public InputSynth {
 public:
  DeskInput(FakeWindowSystem& windows, FakeClipboard& clipboard)
      : windows_(windows), clipboard_(clipboard) {}

  void KeyDown(int vk) override;
  void KeyUp(int vk) override;
  void MovePointer(Point p) override;
  void LeftDown() override;
  void LeftUp() override {}

  // Key events from now on belong to `gesture`; posted to the lane ahead of its work. Without
  // `fetches` its paste lands where nothing takes it (outside any input box).
  void BeginGesture(int gesture, bool fetches);
  // Blocks until `gesture` has pressed Ctrl+V.
  void WaitForPaste(int gesture);
  std::vector<KeyPress> Presses() const;

 private:
  FakeWindowSystem& windows_;
  FakeClipboard& clipboard_;
  mutable std::mutex mutex_;
  std::condition_variable pasted_;
  Point pointer_;
  bool ctrl_ = false;
  int gesture_ = 0;
  bool fetches_ = true;
  int lastPaste_ = 0;  // the gesture that pressed Ctrl+V last
  std::vector<KeyPress> presses_;
};

// Ends the process with a message when one step of the soak takes longer than `limit`: a
// deadlocked worker cannot be joined, so failing the test any other way would hang it.
class Watchdog {
 public:
  explicit Watchdog(std::chrono::seconds limit);
  ~Watchdog();
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;

  // A new step begins; `what` is what the message says when it never ends.
  void Step(std::string what);

 private:
  void Run();

  const std::chrono::seconds limit_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::string what_ = "starting";
  std::chrono::steady_clock::time_point since_ = std::chrono::steady_clock::now();
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace velquo::soak
