#pragma once

#include <string>

namespace velquo {

// How the desktop program meets the session's display. Its desktop backend speaks X11, so in a
// Wayland session it runs through XWayland: its windows then live where the backend looks for
// windows, pointers and keys.
enum class DisplayChoice {
  AsGiven,   // an X11 session, or a platform chosen by hand (offscreen for tests)
  XWayland,  // Wayland with XWayland beside it: run on Qt's xcb platform
  NoX11,     // Wayland without XWayland: nothing the backend can reach
  None,      // no display at all
};

// From the values of DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM (empty when unset).
DisplayChoice ChooseDisplay(const std::string& display, const std::string& waylandDisplay,
                            const std::string& qpaPlatform);

}  // namespace velquo
