/*
 * Holds Ctrl+Alt+Space on the root window through a private X connection, and closing that
 * connection releases the grab.
 */
#include "tests/e2e/other_grab.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace velquo::e2e {

OtherGrab::OtherGrab() {
  Display* d = XOpenDisplay(nullptr);
  display_ = d;
  if (!d) return;
  XGrabKey(d, XKeysymToKeycode(d, XK_space), ControlMask | Mod1Mask, DefaultRootWindow(d), False,
           GrabModeAsync, GrabModeAsync);
  // Waits until the server has processed the grab, so it is in place when the constructor returns.
  XSync(d, False);
}

OtherGrab::~OtherGrab() {
  if (display_) XCloseDisplay(static_cast<Display*>(display_));
}

}  // namespace velquo::e2e
