#pragma once

#include "platform/window_system.h"

namespace velquo {

// Other applications' windows through the Win32 window manager. WindowId is the HWND.
class Win32WindowSystem : public WindowSystem {
 public:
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
};

}  // namespace velquo
