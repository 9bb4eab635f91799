#pragma once

#include <X11/Xlib.h>

#include <string>
#include <vector>

#include "platform/x11/client_state.h"

namespace velquo {

// One Xlib connection of our own. Protocol errors on it (a window that vanished between two
// requests) are swallowed instead of ending the process; callers see the failed call's
// status or an empty property instead.
class X11Connection {
 public:
  // Opens $DISPLAY; Ok() tells whether that worked.
  X11Connection();
  ~X11Connection();
  X11Connection(const X11Connection&) = delete;
  X11Connection& operator=(const X11Connection&) = delete;

  bool Ok() const { return display_ != nullptr; }
  Display* display() const { return display_; }
  Window root() const { return root_; }

  // Waits for every request sent so far and returns the code of the last error among them
  // (Success for none), forgetting it.
  unsigned char TakeError();

  Atom Intern(const char* name);
  // 32-bit items of a property (CARDINAL, ATOM, WINDOW...), empty when absent.
  std::vector<unsigned long> LongProperty(Window w, Atom property, Atom type);
  bool HasProperty(Window w, Atom property);
  // From WM_STATE and _NET_WM_STATE (a window manager may set either first).
  ClientState StateOf(Window client);

  // Parent of `w`; 0 when `w` is the root or gone.
  Window ParentOf(Window w);
  // Children of `w`, bottom of the stacking order first; empty when `w` is gone.
  std::vector<Window> ChildrenOf(Window w);
  // The ancestor of `w` that is a direct child of the root (the frame of a managed window).
  Window TopLevelOf(Window w);
  // The window carrying WM_STATE at or below `w` (a frame holds its client a few levels
  // down); 0 when there is none.
  Window ClientBelow(Window w, int depth = 4);
  // The window carrying WM_STATE that holds `w`: `w` itself, an ancestor, or, for a
  // window-manager frame, the client inside it; 0 when there is none.
  Window ClientOf(Window w);
  Atom wmState() const { return wmState_; }
  Atom netWmState() const { return netWmState_; }

 private:
  // XQueryTree; false when `w` is gone. Either output may be null.
  bool QueryTree(Window w, Window* parent, std::vector<Window>* children);

  Atom wmState_ = 0;
  Atom netWmState_ = 0;
  Atom netWmStateHidden_ = 0;
  Display* display_ = nullptr;
  Window root_ = 0;
};

}  // namespace velquo
