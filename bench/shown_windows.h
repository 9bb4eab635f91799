#pragma once

#include <sys/types.h>
#include <xcb/xcb.h>

#include <string>
#include <vector>

namespace velquo::bench {

// Which windows are on screen, asked of the X server in process: a poll through xdotool and
// xwininfo costs tens of milliseconds on a busy machine.
class ShownWindows {
 public:
  ShownWindows();
  ~ShownWindows();
  ShownWindows(const ShownWindows&) = delete;
  ShownWindows& operator=(const ShownWindows&) = delete;

  // Whether a window of WM_CLASS class `className` is shown.
  bool Shown(const std::string& className);
  // Whether a window of process `pid` (its _NET_WM_PID) is shown.
  bool ShownFor(pid_t pid);

 private:
  // Top-level windows are the window manager's frames, the clients one level below them.
  std::vector<xcb_window_t> Candidates();
  std::vector<xcb_window_t> Children(xcb_window_t w);
  bool Viewable(xcb_window_t w);
  std::string Property(xcb_window_t w, xcb_atom_t property, xcb_atom_t type);

  xcb_connection_t* c_;
  xcb_atom_t pidAtom_ = XCB_NONE;
};

}  // namespace velquo::bench
