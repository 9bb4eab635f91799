#include "common/display_session.h"

namespace velquo {

DisplayChoice ChooseDisplay(const std::string& display, const std::string& waylandDisplay,
                            const std::string& qpaPlatform) {
  // Some Wayland sessions ask every Qt program for the wayland platform ("wayland;xcb" too).
  const bool asksWayland = qpaPlatform.rfind("wayland", 0) == 0;
  if (!qpaPlatform.empty() && !asksWayland) return DisplayChoice::AsGiven;
  if (!display.empty()) {
    return waylandDisplay.empty() && !asksWayland ? DisplayChoice::AsGiven
                                                  : DisplayChoice::XWayland;
  }
  return waylandDisplay.empty() ? DisplayChoice::None : DisplayChoice::NoX11;
}

}  // namespace velquo
