/*
 * Table-drives ChooseDisplay over display, wayland and qpa strings. A wayland session with an X
 * display goes through XWayland unless qpa is xcb alone, and without an X display it gives NoX11.
 * With neither, the result is None for an empty qpa and AsGiven for offscreen.
 */
#include "common/display_session.h"

#include <gtest/gtest.h>

namespace velquo {
namespace {

TEST(DisplaySessionTest, WaylandRunsThroughXWaylandWhenItIsThere) {
  struct Case {
    const char* display;
    const char* wayland;
    const char* qpa;
    DisplayChoice expected;
  };
  const Case cases[] = {
      {":0", "", "", DisplayChoice::AsGiven},                  // X11 session
      {":0", "wayland-0", "", DisplayChoice::XWayland},        // Wayland with XWayland
      {":0", "wayland-0", "wayland", DisplayChoice::XWayland},  // the session asks for wayland
      {":0", "wayland-0", "wayland;xcb", DisplayChoice::XWayland},
      {":0", "wayland-0", "xcb", DisplayChoice::AsGiven},
      {"", "wayland-0", "", DisplayChoice::NoX11},  // no XWayland
      {"", "wayland-0", "wayland", DisplayChoice::NoX11},
      {"", "", "offscreen", DisplayChoice::AsGiven},  // tests
      {"", "", "", DisplayChoice::None},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ChooseDisplay(c.display, c.wayland, c.qpa), c.expected)
        << c.display << " | " << c.wayland << " | " << c.qpa;
  }
}

}  // namespace
}  // namespace velquo
