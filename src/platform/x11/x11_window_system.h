#pragma once

#include <mutex>

#include "platform/window_system.h"
#include "platform/x11/x11_connection.h"

namespace velquo {

// Other applications' windows on the X display, through EWMH and ICCCM properties. Safe to
// call from any thread: calls are serialised on a connection of its own.
class X11WindowSystem : public WindowSystem {
 public:
  X11WindowSystem();
  bool Ok() const { return x_.Ok(); }

  Point CursorPos() override;
  WindowId WindowAt(Point p) override;
  WindowId RootOwner(WindowId w) override;
  std::string ClassName(WindowId w) override;
  int ProcessId(WindowId w) override;
  std::optional<Rect> FrameRect(WindowId w) override;
  bool Exists(WindowId w) override;
  bool IsMinimized(WindowId w) override;
  bool IsDesktopOrPanel(WindowId w) override;
  WindowId FocusedWindow() override;
  bool Activate(WindowId w) override;
  bool WaitUntilActive(WindowId w, std::chrono::milliseconds timeout) override;

 private:
  std::string ClassOf(Window w);
  bool SupportsActiveWindow();

  std::mutex mutex_;
  X11Connection x_;
  Atom wmState_ = 0;
  Atom netWmPid_ = 0;
  Atom netWmWindowType_ = 0;
  Atom netWmWindowTypeDesktop_ = 0;
  Atom netWmWindowTypeDock_ = 0;
  Atom netActiveWindow_ = 0;
  Atom netFrameExtents_ = 0;
  Atom netSupported_ = 0;
};

}  // namespace velquo
