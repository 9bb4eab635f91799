/*
 * Checks the window-placement helpers on two work areas side by side: AreaHolding picks the area
 * for a point or a window, PlaceAtPointer fits a pop-up inside one area, and PlaceDocked sets a
 * window beside a target inside a screen. A Rect holds left, top, right and bottom, so the left
 * screen's 1024 by 740 runs from 0,0 to 1024,740. Each table-driven case names itself, and
 * placements also print the rectangle they got when an expectation fails.
 */
#include "aids/window_placement.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace velquo {
namespace {

// Two screens side by side, the right one taller and scaled differently, each with a panel.
const Rect kLeftScreen{0, 0, 1024, 740};       // 1024 × 768 less a 28-pixel panel
const Rect kRightScreen{1024, 0, 4224, 1960};  // 3200 × 2000 less a 40-pixel panel
const std::vector<Rect> kScreens{kLeftScreen, kRightScreen};

// A point outside every area goes to the closer one: 500,760 is 20 pixels below the left screen
// but 524 left of the right one, while 1000,1500 is 760 below the left screen and only 24 left of
// the right one.
TEST(WindowPlacementTest, TheAreaHoldingAPointOrTheNearestOne) {
  struct Case {
    std::string_view name;
    Point p;
    Rect expected;
  } cases[] = {
      {"on the left screen", {10, 10}, kLeftScreen},
      {"on its last pixel", {1023, 739}, kLeftScreen},
      {"on the right screen", {1024, 0}, kRightScreen},
      {"on the left panel", {500, 760}, kLeftScreen},
      {"below the left screen, beside the right one", {1000, 1500}, kRightScreen},
      {"off to the left", {-300, 200}, kLeftScreen},
  };
  for (const Case& c : cases) EXPECT_EQ(AreaHolding(kScreens, c.p), c.expected) << c.name;
  // With no areas at all the result is a default-constructed Rect.
  EXPECT_EQ(AreaHolding({}, Point{5, 5}), Rect{});
}

// A window spanning both screens goes to the one it overlaps more; x 800 to 1100 puts 224 pixels
// left of 1024 and 76 right of it.
TEST(WindowPlacementTest, TheAreaHoldingMostOfAWindow) {
  EXPECT_EQ(AreaHolding(kScreens, Rect{800, 100, 1100, 400}), kLeftScreen);   // 224 vs 76
  EXPECT_EQ(AreaHolding(kScreens, Rect{950, 100, 1250, 400}), kRightScreen);  // 74 vs 226
  // This window touches no area; its right edge is 100 pixels from the left screen against 1124
  // from the right one.
  EXPECT_EQ(AreaHolding(kScreens, Rect{-900, 100, -100, 400}), kLeftScreen);  // off screen
}

// The pop-up opens below and right of the pointer, flips left when its right edge would pass the
// area's and flips above when its bottom would. At 705,316 both flip and the top would be 316 -
// 425 = -109, so it is pushed down to the area's top at 0. A size larger than the area is cut to
// it, and a pointer on the panel at y 760 puts the bottom at the area's 740.
TEST(WindowPlacementTest, APopUpOpensAtThePointerAndStaysInsideTheArea) {
  struct Case {
    std::string_view name;
    Point pointer;
    int width, height;
    Rect area;
    Rect expected;
  } cases[] = {
      {"room below and right", {100, 100}, 320, 425, kLeftScreen, {100, 100, 420, 525}},
      {"near the right edge: to the left", {900, 100}, 320, 425, kLeftScreen, {580, 100, 900, 525}},
      {"near the bottom: above", {100, 600}, 320, 425, kLeftScreen, {100, 175, 420, 600}},
      {"the bottom-right corner", {1000, 730}, 320, 425, kLeftScreen, {680, 305, 1000, 730}},
      {"fits exactly", {704, 315}, 320, 425, kLeftScreen, {704, 315, 1024, 740}},
      {"one pixel too far", {705, 316}, 320, 425, kLeftScreen, {385, 0, 705, 425}},
      {"too tall for either side: above, against the top",
       {100, 400},
       320,
       600,
       kLeftScreen,
       {100, 0, 420, 600}},
      {"taller than the screen: cut", {100, 100}, 320, 900, kLeftScreen, {100, 0, 420, 740}},
      {"wider than the screen: cut", {100, 100}, 1200, 100, kLeftScreen, {0, 100, 1024, 200}},
      {"on the second screen", {4100, 1900}, 320, 425, kRightScreen, {3780, 1475, 4100, 1900}},
      {"a second screen's left edge", {1030, 20}, 640, 850, kRightScreen, {1030, 20, 1670, 870}},
      {"a pointer on the panel", {500, 760}, 320, 425, kLeftScreen, {500, 315, 820, 740}},
  };
  for (const Case& c : cases) {
    const Rect placed = PlaceAtPointer(c.pointer, c.width, c.height, c.area);
    EXPECT_EQ(placed, c.expected) << c.name << ": " << placed.left << "," << placed.top << " "
                                  << placed.Width() << "x" << placed.Height();
  }
}

// Docking takes the right side when the full width fits, else the left, else the side with more
// room, narrowed: target 300 to 1190 with width 420 leaves 1185 to 1600, 415 pixels, against 305
// on the left. When both sides offer less than minWidth, as with 5 pixels each side of a
// full-width target, the window sits inside the target on the roomier side, cut to the screen's
// height.
TEST(WindowPlacementTest, DockingTakesASideWithRoomOrStaysInsideTheScreen) {
  const Rect screen{0, 0, 1600, 1000};
  struct Case {
    std::string_view name;
    Rect target;
    int width;
    Rect expected;
  } cases[] = {
      {"room on the right", {100, 100, 1100, 800}, 320, {1095, 90, 1415, 810}},
      {"exactly room on the right", {100, 100, 1285, 800}, 320, {1280, 90, 1600, 810}},
      {"near the right edge: the left side", {500, 100, 1500, 800}, 320, {185, 90, 505, 810}},
      {"room on neither side for the full width, some on the right",
       {300, 100, 1190, 800},
       420,
       {1185, 90, 1600, 810}},
      {"some on the left", {410, 100, 1400, 800}, 420, {0, 90, 415, 810}},
      {"a full-width window: inside its right edge",
       {0, 0, 1600, 1000},
       320,
       {1280, 0, 1600, 1000}},
      {"nearly full width, more room left: inside its left edge",
       {40, 0, 1590, 1000},
       320,
       {0, 0, 320, 1000}},
      {"off the screen to the right", {1400, 100, 2400, 800}, 320, {1085, 90, 1405, 810}},
  };
  for (const Case& c : cases) {
    // Overlap 5 puts the docked edge 5 pixels into the target, so a target ending at 1100 gives a
    // left edge of 1095; top and height extend the target by 10 pixels above and below.
    const DockRequest request{.target = c.target,
                              .width = c.width,
                              .minWidth = 320,
                              .top = c.target.top - 10,
                              .height = c.target.Height() + 20,
                              .overlap = 5};
    const Rect placed = PlaceDocked(request, screen);
    EXPECT_EQ(placed, c.expected) << c.name << ": " << placed.left << "," << placed.top << " "
                                  << placed.Width() << "x" << placed.Height();
  }
}

TEST(WindowPlacementTest, ADockedWindowIsNeverTallerThanTheScreen) {
  const Rect area{0, 24, 1024, 768};  // a panel at the top
  const DockRequest request{.target = {100, 0, 600, 768},
                            .width = 320,
                            .minWidth = 320,
                            .top = -10,
                            .height = 788,
                            .overlap = 5};
  // The request spans y -10 to 778, past the top panel and the area's bottom, and is cut to 24 to
  // 768; the left edge stays 600 - 5 = 595.
  EXPECT_EQ(PlaceDocked(request, area), (Rect{595, 24, 915, 768}));
}

}  // namespace
}  // namespace velquo
