#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "platform/geometry.h"

namespace velquo {

// Other applications' windows, as the behaviour code needs to see them.
class WindowSystem {
 public:
  virtual ~WindowSystem() = default;
  virtual Point CursorPos() = 0;
  // The deepest window under a screen point; 0 when none.
  virtual WindowId WindowAt(Point p) = 0;
  // The top-level client window that owns `w`, following the transient-for owner chain.
  virtual WindowId RootOwner(WindowId w) = 0;
  // The class part of WM_CLASS of `w`, or of the client window holding it when `w` itself has
  // none (sub-windows and window-manager frames carry no class); empty when unknown.
  virtual std::string ClassName(WindowId w) = 0;
  // Owning process id, found the same way as the class; 0 when unknown.
  virtual int ProcessId(WindowId w) = 0;
  // Outer frame rectangle (decorations included).
  virtual std::optional<Rect> FrameRect(WindowId w) = 0;
  virtual bool Exists(WindowId w) = 0;
  virtual bool IsMinimized(WindowId w) = 0;
  // Desktop, panel and dock windows and the root window: the shell, not an application.
  virtual bool IsDesktopOrPanel(WindowId w) = 0;
  // The window with the keyboard focus; 0 when none has it.
  virtual WindowId FocusedWindow() = 0;
  // Brings `w` to the front with keyboard focus; false when the window is gone.
  virtual bool Activate(WindowId w) = 0;
  // Waits until `w` (or a window inside it) has the keyboard focus, at most `timeout`; never
  // on the UI thread. True when it has.
  virtual bool WaitUntilActive(WindowId w, std::chrono::milliseconds timeout) = 0;
};

}  // namespace velquo
