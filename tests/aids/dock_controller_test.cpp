/*
 * Drives DockController against a fake desk: fake processes, windows, shell and settings store, a
 * fake window event hook, and a SerialWorker that runs queued checks in order. SetUp registers
 * chat windows of two target processes, an unrelated application, a desktop panel and three
 * windows of our own process, then shows the main window at kMainRect. Tests either fire hook
 * events and wait for the worker, or call RunCheck directly. They then read the main window's
 * rectangle and visibility back from the shell. Table-driven cases reset the shell's windows
 * before each run.
 */
#include "aids/dock_controller.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/serial_worker.h"
#include "platform/fake/fake_window_event_hook.h"
#include "support/fake_desk_test.h"

namespace velquo {
namespace {

constexpr Rect kMainRect{1500, 0, 1820, 600};   // 320 wide
constexpr Rect kChatRect{100, 100, 1100, 800};  // 1000 × 700

class DockControllerTest : public FakeDeskTest {
 protected:
  void SetUp() override {
    FakeDeskTest::SetUp();
    processes_.SetImagePath(100, "/opt/wechat/WeChat");
    processes_.SetImagePath(200, "/usr/bin/qq");
    processes_.SetImagePath(300, "/usr/bin/velquo");
    processes_.SetImagePath(400, "/usr/bin/notes");
    processes_.SetImagePath(500, "/usr/bin/panel");
    wechat_ = windows_.Add({.className = "WeChatMainWndForPC", .pid = 100, .rect = kChatRect});
    qq_ = windows_.Add({.className = "TXGuiFoundation", .pid = 200, .rect = kChatRect});
    notes_ = windows_.Add({.className = "Notes", .pid = 400, .rect = {0, 0, 500, 500}});
    desktop_ = windows_.Add({.className = "Desktop", .pid = 500, .desktopOrPanel = true});
    main_ = windows_.Add({.className = "MainWindow", .pid = 300, .rect = kMainRect});
    editor_ = windows_.Add({.className = "EditWindow", .pid = 300});
    box_ = windows_.Add({.className = "MsgBox_Ex", .pid = 300});  // one not known to the shell
    ShowMain(kMainRect);
    // Only the editor is registered with the shell as our own. The message box shares our process
    // but not that registration.
    shell_.SetOwnWindows({editor_});
  }

  // Drains checks still queued on the worker before the fixture's members are destroyed.
  void TearDown() override { worker_.WaitIdle(); }

  void ShowMain(Rect rect, bool visible = true) {
    FakeShell::Windows desk;
    desk.main = main_;
    desk.mainRect = rect;
    desk.mainVisible = visible;
    shell_.SetWindows(desk);
  }

  int AddApp(const std::string& name, std::string_view follow) {
    int id = store_.AddTargetApp(name, "/any/" + name, "未设置");
    // An empty follow leaves the app's follow setting unset. "true" turns it on, and any other
    // text turns it off.
    if (!follow.empty()) store_.SetTargetAppFollow(id, follow == "true");
    return id;
  }

  FakeWindowEventHook events_;
  SerialWorker worker_;
  // Declared after events_ and worker_, so both exist before dock_ is constructed with references
  // to them.
  DockController dock_{{switches_, events_, windows_, targets_, store_, shell_, worker_}};

  WindowId wechat_ = 0, qq_ = 0, notes_ = 0, desktop_ = 0, main_ = 0, editor_ = 0, box_ = 0;
};

TEST_F(DockControllerTest, TheSwitchInstallsAndRemovesTheEventHook) {
  dock_.SetDocking(true);
  EXPECT_TRUE(switches_.docking);
  EXPECT_TRUE(events_.Installed());
  dock_.SetDocking(false);
  EXPECT_FALSE(switches_.docking);
  EXPECT_FALSE(events_.Installed());
}

TEST_F(DockControllerTest, AMovedChatWindowTakesTheMainWindowToItsRightEdge) {
  AddApp("WeChat", "true");
  AddApp("qq", "true");
  WindowId qqInsideWeChat = windows_.Add({.parent = wechat_, .className = "TXGuiFoundation"});
  struct Case {
    WindowId target;
    WindowEventKind event;
    Rect expected;  // 320 wide, as the main window was
  } cases[] = {
      {wechat_, WindowEventKind::MoveSizeEnd, {1095, 90, 1415, 810}},
      {qq_, WindowEventKind::MoveSizeEnd, {1095, 95, 1415, 805}},
      {wechat_, WindowEventKind::MinimizeEnd, {1095, 90, 1415, 810}},
      {qq_, WindowEventKind::MinimizeStart, {1095, 95, 1415, 805}},
      // The offsets follow the class of the window the event names, not of its root.
      {qqInsideWeChat, WindowEventKind::MoveSizeEnd, {1095, 95, 1415, 805}},
  };
  dock_.SetDocking(true);
  for (const Case& c : cases) {
    // Hidden first, so that a visible main window afterwards proves the event showed it again.
    ShowMain(kMainRect, false);
    events_.Fire({c.event, c.target});
    // Fired events queue their check on the worker, so the test waits before reading the result.
    worker_.WaitIdle();
    // For a chat window spanning x 100 to 1100, the main window starts at 1095, 5 pixels over the
    // chat's right edge, and ends at 1415. WeChat cases reach 10 pixels above and below the chat
    // window, and QQ cases reach 5.
    EXPECT_EQ(shell_.CurrentWindows().mainRect, c.expected) << c.target;
    EXPECT_TRUE(shell_.CurrentWindows().mainVisible) << c.target;
  }
}

TEST_F(DockControllerTest, OnlyATargetWiderThanTheMainWindowMovesIt) {
  AddApp("WeChat", "true");
  switches_.docking = true;
  struct Case {
    int width;
    bool moves;
  } cases[] = {{319, false}, {320, false}, {321, true}};
  for (const Case& c : cases) {
    windows_.SetRect(wechat_, {100, 100, 100 + c.width, 800});
    ShowMain(kMainRect);
    dock_.RunCheck(wechat_);
    Rect now = shell_.CurrentWindows().mainRect;
    // Widths of 319 and 320 leave the window at kMainRect. Only 321, wider than the main window,
    // moves it, and the width stays 320 either way.
    EXPECT_EQ(now != kMainRect, c.moves) << c.width;
    EXPECT_EQ(now.Width(), 320) << c.width;
  }
}

TEST_F(DockControllerTest, TheMainWindowStaysWholeOnTheChatWindowsScreen) {
  AddApp("WeChat", "true");
  switches_.docking = true;
  // A 1024 × 768 screen with a panel at its bottom, and a second one to its right.
  const std::vector<Rect> screens{{0, 0, 1024, 740}, {1024, 0, 2624, 1000}};
  struct Case {
    std::string name;
    Rect chat;
    Rect expected;
  } cases[] = {
      {"room on the right", {100, 100, 600, 500}, {595, 90, 915, 510}},
      {"near the right edge: on its left", {500, 100, 1000, 500}, {185, 90, 505, 510}},
      {"full width: inside the screen", {0, 0, 1024, 740}, {704, 0, 1024, 740}},
      {"on the second screen, near its edge", {2000, 300, 2600, 900}, {1685, 290, 2005, 910}},
  };
  for (const Case& c : cases) {
    windows_.SetRect(wechat_, c.chat);
    ShowMain(kMainRect);
    FakeShell::Windows desk = shell_.CurrentWindows();
    // The screens are added on top of the shell state ShowMain just set, so each case starts from
    // the same main rectangle.
    desk.screens = screens;
    shell_.SetWindows(desk);
    dock_.RunCheck(wechat_);
    // In the near-edge case, docking on the right would end at 995 + 320 = 1315, past 1024, so the
    // window goes left with its right at 505. At full width neither side fits, so it is pinned to
    // 704–1024, and its height is cut from 10 pixels outside to 0–740.
    EXPECT_EQ(shell_.CurrentWindows().mainRect, c.expected) << c.name;
  }
}

TEST_F(DockControllerTest, ClicksIntoOtherApplicationsHideTheMainWindow) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> apps;  // name, follow
    WindowId* target;
    bool visible;
  } cases[] = {
      {"listed, not docked", {{"WeChat", "false"}}, &wechat_, false},
      {"listed, follow never set", {{"WeChat", ""}}, &wechat_, false},
      {"the first row decides", {{"WeChat", "false"}, {"WeChat", "true"}}, &wechat_, false},
      {"unlisted", {{"WeChat", "true"}}, &notes_, false},
      {"unlisted, empty list", {}, &notes_, true},
      {"the desktop", {{"WeChat", "true"}}, &desktop_, false},
      {"the desktop, listed and docked", {{"panel", "true"}}, &desktop_, true},
      {"our main window", {{"WeChat", "true"}}, &main_, true},
      {"our editor", {{"WeChat", "true"}}, &editor_, true},
      {"our message box", {{"WeChat", "true"}}, &box_, true},
      {"a window that is gone", {{"WeChat", "true"}}, nullptr, false},
  };
  switches_.docking = true;
  for (const Case& c : cases) {
    // Empties the target list so each case sees only its own apps.
    for (const TargetApp& app : store_.TargetApps()) store_.DeleteTargetApp(app.id);
    for (const auto& [name, follow] : c.apps) AddApp(name, follow);
    ShowMain(kMainRect);
    dock_.RunCheck(c.target ? *c.target : 0xdead);
    // Expected visibility comes from the case table, including our own windows and the empty list
    // keeping it shown.
    EXPECT_EQ(shell_.CurrentWindows().mainVisible, c.visible) << c.name;
  }
}

TEST_F(DockControllerTest, WithDockingOffNothingMovesOrHides) {
  AddApp("WeChat", "true");
  dock_.SetDocking(true);
  dock_.SetDocking(false);
  // With the hook removed, Fire reports that no handler took the event.
  EXPECT_FALSE(events_.Fire({WindowEventKind::MoveSizeEnd, wechat_}));
  for (WindowId w : {wechat_, notes_}) dock_.RunCheck(w);
  EXPECT_EQ(shell_.CurrentWindows().mainRect, kMainRect);
  EXPECT_TRUE(shell_.CurrentWindows().mainVisible);
}

TEST_F(DockControllerTest, ChecksRunInTriggerOrderSoTheLatestTriggerWins) {
  AddApp("WeChat", "true");
  dock_.SetDocking(true);
  // Check queues work on the worker. The checks run in call order, so the later of the two decides
  // visibility.
  dock_.Check(wechat_);
  dock_.Check(notes_);
  worker_.WaitIdle();
  EXPECT_FALSE(shell_.CurrentWindows().mainVisible);

  dock_.Check(notes_);
  dock_.Check(wechat_);
  worker_.WaitIdle();
  EXPECT_TRUE(shell_.CurrentWindows().mainVisible);
  // The last check, for WeChat, both showed and docked the main window.
  EXPECT_EQ(shell_.CurrentWindows().mainRect, (Rect{1095, 90, 1415, 810}));
}

TEST_F(DockControllerTest, TheSettingsStayOpenWhileDockingHasNoApplication) {
  struct Case {
    bool docking;
    std::vector<std::string> follows;
    bool mayClose;
  } cases[] = {
      {false, {}, true},
      {false, {"false"}, true},
      {true, {}, false},
      {true, {"false", ""}, false},
      {true, {"false", "true"}, true},
  };
  for (const Case& c : cases) {
    for (const TargetApp& app : store_.TargetApps()) store_.DeleteTargetApp(app.id);
    for (const std::string& follow : c.follows) AddApp("WeChat", follow);
    switches_.docking = c.docking;
    // Counts toasts beforehand so only a toast raised by this MaySettingsClose call is examined.
    std::size_t before = shell_.Toasts().size();
    // Closing is refused only while docking is on and no listed app has follow set to true. Each
    // refusal raises one error toast.
    EXPECT_EQ(dock_.MaySettingsClose(), c.mayClose) << c.docking << c.follows.size();
    std::vector<FakeShell::Toast> toasts = shell_.Toasts();
    if (c.mayClose) {
      EXPECT_EQ(toasts.size(), before);
    } else {
      ASSERT_EQ(toasts.size(), before + 1);
      EXPECT_EQ(toasts.back().kind, "错误");
      EXPECT_EQ(toasts.back().text, "已开启窗口吸附，请选择要被吸附的应用");
    }
  }
}

}  // namespace
}  // namespace velquo
