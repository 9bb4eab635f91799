// Window events and the key watcher against a real window manager, driven by the agent.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/fake/fake_ui_thread.h"
#include "platform/input_synth.h"
#include "platform/x11/x11_input_feed.h"
#include "platform/x11/x11_key_watcher.h"
#include "platform/x11/x11_window_event_hook.h"
#include "tests/e2e/e2e_support.h"

namespace velquo {
namespace {

using namespace e2e;

// Collects each WindowEvent the X11 hook reports into events_. Every wait below pumps
// ui_.RunPending while it polls, so work posted to ui_ runs only during those waits.
class WindowEventsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A failed install stops the test here, before any window is created.
    ASSERT_TRUE(hook_.Install([this](const WindowEvent& e) { events_.push_back(e); }));
  }

  // Lets the events of the last action arrive, and a burst end well past its quiet time.
  void Settle() {
    // The condition is never true, so each call pumps ui_ for the whole 800 ms.
    WaitUntil([] { return false; }, 800ms, [this] { ui_.RunPending(); });
  }
  // Waits (generously, the machine may be busy) for an event, then for any that follow.
  void SettleAfter(WindowEventKind kind, WindowId window) {
    // Up to 20 s for the first matching event. The Settle that follows keeps counting later events
    // of the same burst, which is what lets the tests assert exactly one.
    WaitUntil([&] { return Count(kind, window) > 0; }, 20s, [this] { ui_.RunPending(); });
    Settle();
  }

  int Count(WindowEventKind kind, WindowId window) const {
    int n = 0;
    // Adds the bool, so only events matching both kind and window count; events of other windows
    // are ignored.
    for (const WindowEvent& e : events_) n += e.kind == kind && e.window == window;
    return n;
  }

  // ui_ is declared before hook_, so it is built first and destroyed last, because hook_ is
  // constructed from it.
  FakeUiThread ui_;
  X11WindowEventHook hook_{ui_};
  std::vector<WindowEvent> events_;
};

TEST_F(WindowEventsTest, EveryMoveEndsInOneMoveSizeEnd) {
  ChatClient chat({.windowClass = "WeChatMainWndForPC", .geometry = {100, 100, 600, 400}});
  ASSERT_TRUE(chat.WaitReady());
  // Settling and then clearing drops the events caused by creating and showing the window.
  Settle();
  events_.clear();

  std::string id = std::to_string(chat.window());
  ASSERT_TRUE(Agent({"windowmove", "--sync", id, "300", "200"}));
  SettleAfter(WindowEventKind::MoveSizeEnd, chat.window());
  EXPECT_EQ(Count(WindowEventKind::MoveSizeEnd, chat.window()), 1);

  // A drag is many small moves close together: still one end.
  events_.clear();
  // Ten moves, x = 310, 320, ..., 400, 20 ms apart, all in one agent run.
  std::vector<std::string> drag;
  for (int x = 310; x <= 400; x += 10) {
    drag.insert(drag.end(), {"windowmove", id, std::to_string(x), "200", "sleep", "0.02"});
  }
  ASSERT_TRUE(Agent(drag));
  SettleAfter(WindowEventKind::MoveSizeEnd, chat.window());
  EXPECT_EQ(Count(WindowEventKind::MoveSizeEnd, chat.window()), 1);

  events_.clear();
  // A resize is also expected to end in exactly one MoveSizeEnd.
  ASSERT_TRUE(Agent({"windowsize", "--sync", id, "500", "350"}));
  SettleAfter(WindowEventKind::MoveSizeEnd, chat.window());
  EXPECT_EQ(Count(WindowEventKind::MoveSizeEnd, chat.window()), 1);

  // Raising or focusing changes no geometry: nothing.
  events_.clear();
  ASSERT_TRUE(Agent({"windowactivate", "--sync", id}));
  Settle();
  EXPECT_EQ(Count(WindowEventKind::MoveSizeEnd, chat.window()), 0);
}

TEST_F(WindowEventsTest, MinimiseAndRestoreAreOneEventEach) {
  ChatClient chat({.windowClass = "TXGuiFoundation", .geometry = {100, 100, 600, 400}});
  ASSERT_TRUE(chat.WaitReady());
  Settle();
  events_.clear();

  std::string id = std::to_string(chat.window());
  ASSERT_TRUE(Agent({"windowminimize", "--sync", id}));
  SettleAfter(WindowEventKind::MinimizeStart, chat.window());
  EXPECT_EQ(Count(WindowEventKind::MinimizeStart, chat.window()), 1);
  EXPECT_EQ(Count(WindowEventKind::MinimizeEnd, chat.window()), 0);
  EXPECT_EQ(Count(WindowEventKind::MoveSizeEnd, chat.window()), 0);

  // events_ is not cleared after the minimise, so the counts are cumulative: MinimizeStart stays
  // at 1.
  ASSERT_TRUE(Agent({"windowactivate", "--sync", id}));
  SettleAfter(WindowEventKind::MinimizeEnd, chat.window());
  EXPECT_EQ(Count(WindowEventKind::MinimizeStart, chat.window()), 1);
  EXPECT_EQ(Count(WindowEventKind::MinimizeEnd, chat.window()), 1);
  EXPECT_EQ(Count(WindowEventKind::MoveSizeEnd, chat.window()), 0);
}

TEST_F(WindowEventsTest, ARemovedHookReportsNothing) {
  ChatClient chat({.windowClass = "Editor", .geometry = {100, 100, 600, 400}});
  ASSERT_TRUE(chat.WaitReady());
  Settle();
  // The hook is removed before the clear, so nothing that arrives afterwards may reach events_.
  hook_.Remove();
  events_.clear();
  ASSERT_TRUE(Agent({"windowmove", "--sync", std::to_string(chat.window()), "250", "250"}));
  Settle();
  EXPECT_TRUE(events_.empty());
}

TEST(KeyWatcherTest, CapsLockPressesAreReportedAtOnceAndAHeldKeyPerInterval) {
  X11InputFeed feed;
  FakeUiThread ui;
  X11KeyWatcher watcher(feed, ui);
  std::vector<KeyNotice> notices;
  ASSERT_TRUE(watcher.Install(vk::kCapital, 250,
                              [&](const KeyNotice& notice) { notices.push_back(notice); }));
  // Pumps ui for a full 400 ms so late notices are counted.
  auto settle = [&] { WaitUntil([] { return false; }, 400ms, [&] { ui.RunPending(); }); };
  // Counts the notices whose held flag is true.
  auto held = [&] { return std::ranges::count(notices, true, &KeyNotice::held); };

  // Held for 600 ms: the press, then after 250 and 500 ms.
  ASSERT_TRUE(Agent({"keydown", "Caps_Lock", "sleep", "0.6", "keyup", "Caps_Lock"}));
  // Waits for the press plus at least one held notice before settling.
  WaitUntil([&] { return notices.size() >= 2; }, 20s, [&] { ui.RunPending(); });
  settle();
  ASSERT_FALSE(notices.empty());
  EXPECT_FALSE(notices.front().held);
  // 600 ms at a 250 ms interval gives held notices near 250 and 500 ms; the bounds 1 to 3 allow
  // for timing, and every notice after the first must be held.
  EXPECT_GE(held(), 1);
  EXPECT_LE(held(), 3);
  EXPECT_EQ(notices.size(), static_cast<std::size_t>(held()) + 1);
  for (const KeyNotice& n : notices) EXPECT_EQ(n.vk, vk::kCapital);

  // Two quick taps, well within the held interval: two presses, about 100 ms apart.
  notices.clear();
  ASSERT_TRUE(Agent({"key", "Caps_Lock", "sleep", "0.1", "key", "Caps_Lock"}));
  WaitUntil([&] { return notices.size() >= 2; }, 20s, [&] { ui.RunPending(); });
  settle();
  ASSERT_EQ(notices.size(), 2u);
  EXPECT_FALSE(notices[0].held || notices[1].held);
  // Two taps 100 ms apart must be reported at least 90 ms apart.
  EXPECT_GE(notices[1].timeMs - notices[0].timeMs, 90);

  // Other keys are not watched.
  notices.clear();
  ASSERT_TRUE(Agent({"key", "a", "key", "Shift_L"}));
  settle();
  EXPECT_TRUE(notices.empty());
}

}  // namespace
}  // namespace velquo
