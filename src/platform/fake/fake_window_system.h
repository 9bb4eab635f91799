#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/window_system.h"

namespace velquo {

// A desktop of scripted windows, stacked in the order they were added (later ones on top,
// children above their parents).
class FakeWindowSystem : public WindowSystem {
 public:
  struct Window {
    WindowId parent = 0;  // 0 for a top-level window
    WindowId owner = 0;   // transient-for owner of a top-level window
    std::string className = {};
    int pid = 0;
    Rect rect = {};  // screen coordinates, decorations included
    bool minimized = false;
    bool desktopOrPanel = false;
  };

  Point CursorPos() override;
  WindowId WindowAt(Point p) override;
  WindowId RootOwner(WindowId w) override;
  std::string ClassName(WindowId w) override;
  int ProcessId(WindowId w) override;
  std::optional<Rect> FrameRect(WindowId w) override;
  bool Exists(WindowId w) override;
  bool IsMinimized(WindowId w) override;
  bool IsDesktopOrPanel(WindowId w) override;
  WindowId FocusedWindow() override { return Focused(); }
  bool Activate(WindowId w) override;
  // True at once when `w` is in the focused top-level window (the one activated or focused
  // last).
  bool WaitUntilActive(WindowId w, std::chrono::milliseconds timeout) override;

  // Scripting.
  WindowId Add(Window window);  // returns its id (ids start at 0x100)
  void Close(WindowId w);
  void SetRect(WindowId w, Rect rect);
  void SetMinimized(WindowId w, bool minimized);
  void SetCursorPos(Point p);
  // Gives the keyboard focus to `w` the way a click into it would, without an activation.
  void SetFocused(WindowId w);

  // What happened.
  std::vector<WindowId> Activations() const;
  // The top-level window with the keyboard focus; 0 for none.
  WindowId Focused() const;

 private:
  const Window* Find(WindowId w) const;   // with mutex_ held
  WindowId TopLevelOf(WindowId w) const;  // with mutex_ held

  mutable std::mutex mutex_;
  std::map<WindowId, Window> windows_;
  std::vector<WindowId> stacking_;  // bottom first
  WindowId nextId_ = 0x100;
  Point cursor_;
  std::vector<WindowId> activations_;
  WindowId focused_ = 0;  // a top-level window
};

}  // namespace velquo
