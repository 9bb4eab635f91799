/*
 * Feeds WindowEventTracker hand-made configure, map and client-state changes with explicit
 * millisecond times, checking when a window's move counts as finished and which state changes
 * count as minimise start or end.
 */
#include "platform/x11/window_event_tracker.h"

#include <gtest/gtest.h>

namespace velquo {
namespace {

constexpr WindowId kFrame = 7;
constexpr Rect kAt{100, 100, 700, 500};
constexpr Rect kMoved{200, 150, 800, 550};

TEST(WindowEventTrackerTest, ABurstEndsOnceAfterItsQuietTime) {
  // 200 is the quiet time in ms: a burst ends once 200 ms pass after its last change.
  WindowEventTracker tracker(200);
  tracker.Add(kFrame, kAt, true);
  EXPECT_EQ(tracker.NextDeadline(), -1);
  for (int i = 1; i <= 5; ++i) tracker.Configured(kFrame, {100 + i, 100, 700 + i, 500}, i * 30);
  // Changes at 30 to 150 ms; the last at 150 plus the 200 ms quiet time gives the deadline 350.
  EXPECT_EQ(tracker.NextDeadline(), 350);
  EXPECT_TRUE(tracker.TakeFinished(349).empty());
  EXPECT_EQ(tracker.TakeFinished(350), std::vector<WindowId>{kFrame});
  // A finished burst is reported once, and the deadline goes back to -1.
  EXPECT_TRUE(tracker.TakeFinished(1000).empty());
  EXPECT_EQ(tracker.NextDeadline(), -1);
}

TEST(WindowEventTrackerTest, WhatIsNoMoveEndsNothing) {
  struct Case {
    const char* what;
    std::vector<Rect> changes;
    bool mapped;
  } cases[] = {
      {"restacking with the same geometry", {kAt, kAt}, true},
      {"moves of a window that is not shown", {kMoved}, false},
      {"an animation that puts the window back", {kMoved, {300, 900, 400, 920}, kAt}, true},
  };
  for (const Case& c : cases) {
    WindowEventTracker tracker(200);
    tracker.Add(kFrame, kAt, c.mapped);
    std::int64_t t = 0;
    for (const Rect& r : c.changes) tracker.Configured(kFrame, r, t += 10);
    // The changes come 10 ms apart, so 10000 is far past any quiet time: empty means no burst was
    // counted.
    EXPECT_TRUE(tracker.TakeFinished(10'000).empty()) << c.what;
  }
}

TEST(WindowEventTrackerTest, PlacementBeforeTheFirstShowIsWhereTheWindowStarts) {
  WindowEventTracker tracker(200);
  tracker.Configured(kFrame, {0, 0, 1, 1}, 0);  // first sight: created
  tracker.Configured(kFrame, kAt, 10);          // placed by the window manager, not shown
  tracker.SetMapped(kFrame, true);
  EXPECT_TRUE(tracker.TakeFinished(10'000).empty());

  // Minimised (frame shrinks away, is hidden and put back), moved while hidden, restored:
  // the move shows up once, when the restore ends.
  tracker.Configured(kFrame, {100, 900, 200, 920}, 1000);
  tracker.SetMapped(kFrame, false);
  tracker.Configured(kFrame, kAt, 1100);
  // Moves while hidden end nothing, however long after them the tracker is asked.
  EXPECT_TRUE(tracker.TakeFinished(1300).empty());
  tracker.Configured(kFrame, kMoved, 1500);
  EXPECT_TRUE(tracker.TakeFinished(5000).empty());
  tracker.SetMapped(kFrame, true);
  tracker.Configured(kFrame, {150, 900, 250, 920}, 6000);
  tracker.Configured(kFrame, kMoved, 6100);
  // The restore passes through a shrunk frame and ends at kMoved, not the kAt held before
  // minimising, so exactly one finish is reported.
  EXPECT_EQ(tracker.TakeFinished(7000), std::vector<WindowId>{kFrame});
}

TEST(WindowEventTrackerTest, RemovedFramesEndNoBurst) {
  WindowEventTracker tracker(200);
  tracker.Add(kFrame, kAt, true);
  tracker.Configured(kFrame, kMoved, 0);
  tracker.Remove(kFrame);
  EXPECT_TRUE(tracker.TakeFinished(10'000).empty());
}

TEST(WindowEventTrackerTest, MinimiseAndRestoreAreTransitionsOfTheClientState) {
  using K = WindowEventKind;
  using S = ClientState;
  WindowEventTracker tracker;
  EXPECT_EQ(tracker.StateSeen(9, S::Normal), std::nullopt);  // first sight
  EXPECT_EQ(tracker.StateSeen(9, S::Normal), std::nullopt);
  // A state seen again reports nothing; Normal to Hidden starts a minimise and Hidden to Normal
  // ends it.
  EXPECT_EQ(tracker.StateSeen(9, S::Hidden), K::MinimizeStart);
  EXPECT_EQ(tracker.StateSeen(9, S::Hidden), std::nullopt);  // the second property of it
  EXPECT_EQ(tracker.StateSeen(9, S::Normal), K::MinimizeEnd);
  EXPECT_EQ(tracker.StateSeen(9, S::Hidden), K::MinimizeStart);
  // Closing a minimised window is no restore.
  EXPECT_EQ(tracker.StateSeen(9, S::Withdrawn), std::nullopt);
  // The last state seen was Withdrawn, not Hidden, so Normal here is no MinimizeEnd.
  EXPECT_EQ(tracker.StateSeen(9, S::Normal), std::nullopt);
}

}  // namespace
}  // namespace velquo
