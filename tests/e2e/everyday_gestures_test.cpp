// Gestures of an ordinary day under a real window manager: the floating button at a normal
// double-click pace, CapsLock tapped quickly, slowly or held, and windows that Velquo places
// staying whole on the screen.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "tests/e2e/velquo_desk.h"

namespace velquo {
namespace {

using namespace e2e;
using EverydayGesturesTest = VelquoDeskTest;

// The main window's frame button that hides it behind the floating button, in its own pixels.
constexpr Point kHideButton{300, 20};

bool Inside(const Rect& outer, const Rect& inner) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

std::string Describe(const Rect& r) {
  return Str(r.left) + "," + Str(r.top) + " " + Str(r.Width()) + "x" + Str(r.Height());
}

TEST_F(EverydayGesturesTest, TheFloatingButtonBringsBackTheSameMainWindowThatNeverReceivesAPaste) {
  ASSERT_TRUE(MakeLibrary({{"您好，请问有什么可以帮您", ""}}, {{app_}}));
  ASSERT_TRUE(StartVelquo());
  ChatClient chat({.windowClass = "WeChatMainWndForPC", .geometry = {420, 150, 1020, 600}});
  ASSERT_TRUE(chat.WaitReady());
  ASSERT_TRUE(FlipSwitch(kDoubleClickSwitch));
  ASSERT_TRUE(ClickIn(chat.window(), {300, 400}));  // the application clicked last
  // Moved by the agent over the chat window, where no window manager would place it itself.
  ASSERT_TRUE(Agent({"windowmove", "--sync", std::to_string(main_), "860", "300"}));
  ASSERT_TRUE(WaitUntil([&] { return ClientRect(main_).left == 860; }, 5s));
  const Rect before = ClientRect(main_);

  // Two clicks 40 to 200 ms apart, as an agent double-clicks.
  WindowId floating = 0;
  for (const char* pause : {"40", "120", "200"}) {
    SCOPED_TRACE(std::string("clicks ") + pause + " ms apart");
    ASSERT_TRUE(ClickIn(main_, kHideButton));
    ASSERT_TRUE(WaitUntil([&] { return !Viewable(main_); }, 5s));
    ASSERT_TRUE(WaitUntil(
        [&] { return (floating = FindByClass("SuspensionWindow")) != 0 && Viewable(floating); },
        10s));
    std::this_thread::sleep_for(300ms);
    const Rect button = ClientRect(floating);
    ASSERT_TRUE(Agent({"mousemove", "--sync", Str(button.left + 25), Str(button.top + 25), "click",
                       "--repeat", "2", "--delay", pause, "1"}));
    ASSERT_TRUE(WaitUntil([&] { return Viewable(main_); }, 5s));
    // The same X window, in the same place, with its class.
    EXPECT_EQ(ClassOf(main_), "MainWindow");
    EXPECT_EQ(FindByClass("MainWindow"), main_);
    EXPECT_EQ(ClientRect(main_), before) << Describe(ClientRect(main_));
  }

  // The clicks on the floating button did not make Velquo the application clicked last.
  const Point card = OnCard(0, 200);
  ASSERT_TRUE(Agent({"mousemove", "--sync", Str(card.x), Str(card.y), "click", "--repeat", "2",
                     "--delay", "80", "1"}));
  EXPECT_FALSE(WaitForPaste(chat).empty());
  std::this_thread::sleep_for(500ms);
  EXPECT_EQ(FindByClass("MsgBox_Ex"), 0u);  // no offer to register Velquo itself

  // A drag of the floating button moves it once the pointer has travelled a few pixels.
  ASSERT_TRUE(ClickIn(main_, kHideButton));
  ASSERT_TRUE(WaitUntil([&] { return Viewable(floating); }, 5s));
  std::this_thread::sleep_for(300ms);
  const Rect start = ClientRect(floating);
  const Point grip{start.left + 25, start.top + 25};
  ASSERT_TRUE(
      Agent({"mousemove", "--sync", Str(grip.x), Str(grip.y), "mousedown",       "1",
             "sleep",     "0.1",    "mousemove", "--sync",    Str(grip.x + 2),   Str(grip.y),
             "sleep",     "0.1",    "mousemove", "--sync",    Str(grip.x + 30),  Str(grip.y + 20),
             "sleep",     "0.1",    "mousemove", "--sync",    Str(grip.x + 120), Str(grip.y + 80),
             "sleep",     "0.2",    "mouseup",   "1"}));
  EXPECT_TRUE(WaitUntil([&] { return ClientRect(floating).left > start.left + 60; }, 5s))
      << Describe(start) << " → " << Describe(ClientRect(floating));
}

TEST_F(EverydayGesturesTest, CapsLockTappedTwiceTogglesMatchingAndTheResultsStayOnTheScreen) {
  ASSERT_TRUE(MakeLibrary({{"关于退货：七天内可退", ""}, {"退货地址见订单", ""}}, {{app_}}));
  ASSERT_TRUE(StartVelquo());
  const Rect screen = ScreenRect();
  // Near the bottom-right corner, so that the results would not fit below or right of the
  // end of the selection.
  ChatClient chat(
      {.windowClass = "WeChatMainWndForPC",
       .geometry = {screen.right - 400, screen.bottom - 250, screen.right - 20, screen.bottom - 20},
       .transcript = "退货"});
  ASSERT_TRUE(chat.WaitReady());
  const Rect r = ClientRect(chat.window());
  const Point lineStart{r.left + 14, r.top + 24};
  const Point lineEnd{r.left + 300, r.top + 24};
  // Selects the line; true when the results opened.
  auto selectionMatches = [&] {
    if (const WindowId open = FindByClass("SoWindow"); open && Viewable(open)) {
      ClickIn(chat.window(), {200, 150});  // a click elsewhere closes it
      WaitUntil([] { return FindByClass("SoWindow") == 0; }, 5s);
    }
    Agent({"mousemove", "--sync", Str(lineStart.x), Str(lineStart.y + 100),
           "click",     "1",      "sleep",          "0.1",
           "mousemove", "--sync", Str(lineStart.x), Str(lineStart.y),
           "mousedown", "1",      "sleep",          "0.1",
           "mousemove", "--sync", Str(lineEnd.x),   Str(lineEnd.y),
           "sleep",     "0.1",    "mouseup",        "1"});
    return WaitUntil([] { return FindByClass("SoWindow") != 0; }, 1500ms);
  };
  // Two presses: the first held for `holdSeconds`, the second `gapSeconds` after its release.
  auto pressTwice = [](const char* holdSeconds, const char* gapSeconds) {
    return Agent({"keydown", "Caps_Lock", "sleep", holdSeconds, "keyup", "Caps_Lock", "sleep",
                  gapSeconds, "keydown", "Caps_Lock", "sleep", "0.03", "keyup", "Caps_Lock"});
  };

  // A quick double tap, presses about 150 ms apart: on.
  ASSERT_TRUE(pressTwice("0.03", "0.12"));
  ASSERT_TRUE(selectionMatches());
  const WindowId results = FindByClass("SoWindow");
  ASSERT_TRUE(WaitUntil([&] { return Viewable(results); }, 5s));
  const Rect shown = ClientRect(results);
  EXPECT_TRUE(Inside(screen, shown)) << Describe(shown);
  // It opened left of and above the pointer, whole.
  EXPECT_LE(std::abs(shown.right - lineEnd.x), 2) << Describe(shown);
  EXPECT_LE(shown.Height(), 425) << Describe(shown);

  // A key held down for longer than its report interval, twice over: matching stays on.
  ASSERT_TRUE(Agent({"keydown", "Caps_Lock", "sleep", "0.6", "keyup", "Caps_Lock"}));
  std::this_thread::sleep_for(400ms);
  EXPECT_TRUE(selectionMatches());

  // A relaxed double tap, presses about 230 ms apart (the agent's hands and a busy machine
  // add some): off.
  ASSERT_TRUE(pressTwice("0.06", "0.17"));
  EXPECT_FALSE(selectionMatches());
}

TEST_F(EverydayGesturesTest, DockingKeepsTheMainWindowWholeBesideAWideOrEdgeChatWindow) {
  ASSERT_TRUE(MakeLibrary({{"你好", ""}}, {{app_, "未设置", "true"}}));
  ASSERT_TRUE(StartVelquo());
  const Rect screen = ScreenRect();
  ChatClient chat({.windowClass = "WeChatMainWndForPC", .geometry = {300, 200, 900, 600}});
  ASSERT_TRUE(chat.WaitReady());
  ASSERT_TRUE(FlipSwitch(kDockingSwitch));

  struct Case {
    const char* name;
    Rect client;  // the chat window's client area, moved and sized there
    bool onTheLeft;
  } cases[] = {
      {"near the right edge: on its left side", {700, 200, screen.right - 30, 700}, true},
      {"as wide as the screen: inside it", {0, 100, screen.right, 700}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string id = std::to_string(chat.window());
    ASSERT_TRUE(Agent({"windowsize", "--sync", id, Str(c.client.Width()), Str(c.client.Height()),
                       "windowmove", "--sync", id, Str(c.client.left), Str(c.client.top)}));
    Rect main;
    const bool placed = WaitUntil(
        [&] {
          main = ClientRect(main_);
          const Rect chatNow = ClientRect(chat.window());
          return Viewable(main_) && main.Width() == 320 && Inside(screen, main) &&
                 (!c.onTheLeft || main.right <= chatNow.left + 10);
        },
        10s);
    EXPECT_TRUE(placed) << Describe(main) << " beside " << Describe(ClientRect(chat.window()));
  }
}

}  // namespace
}  // namespace velquo
