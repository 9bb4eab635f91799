/*
 * Tests AppPicker on the fake desk. Starting a pick shows a prompt toast. The first left press
 * delivered through the fake mouse hook then picks the window under it, and either adds its root
 * owner's program to the store's target apps or toasts why not. SetUp lays out a full-screen
 * desktop window, a chat client with an owned dialog, and the shell's own settings window. Only
 * pids 100 and 300 have readable program paths.
 */
#include "delivery/app_picker.h"

#include <gtest/gtest.h>

#include "platform/fake/fake_mouse_hook.h"
#include "support/fake_desk_test.h"

namespace velquo {
namespace {

class AppPickerTest : public FakeDeskTest {
 protected:
  void SetUp() override {
    FakeDeskTest::SetUp();
    // The chat client (100) and the settings window (300) get image paths; the desktop's pid 400
    // and the later pid 500 do not.
    processes_.SetImagePath(100, "/opt/chat/chat-client");
    processes_.SetImagePath(300, "/usr/bin/velquo-desktop");
    windows_.Add(
        {.className = "Desktop", .pid = 400, .rect = {0, 0, 2000, 2000}, .desktopOrPanel = true});
    chat_ = windows_.Add({.className = "ChatClient", .pid = 100, .rect = {400, 0, 800, 600}});
    // The dialog is owned by the chat window and lies inside its rect, so (600,200) hits the
    // dialog, not its owner.
    dialog_ = windows_.Add({.owner = chat_, .className = "Dialog", .pid = 100,
                            .rect = {500, 100, 700, 300}});
    settings_ =
        windows_.Add({.className = "SetingWindow", .pid = 300, .rect = {0, 0, 300, 400}});
    // Registering the settings window as the shell's own is what makes a press at (100,100) end
    // the pick silently.
    shell_.SetOwnWindows({settings_});
  }

  std::vector<std::string> Names() {
    std::vector<std::string> names;
    // Joining name and cmd with "|" lets one vector comparison check both fields of every app.
    for (const TargetApp& app : store_.TargetApps()) names.push_back(app.name + "|" + app.cmd);
    return names;
  }

  // Starts a pick and presses at `at`; true when the pick ended.
  bool PickAt(Point at) {
    ended_ = false;
    // Start must succeed and show the prompt before the press. ended_ is set only by the
    // completion callback.
    EXPECT_TRUE(picker_.Start([this] { ended_ = true; }));
    EXPECT_EQ(shell_.Toasts().back().text, AppPicker::kPrompt);
    hook_.Fire({MouseEvent::Kind::LeftDown, at});
    // Both must hold: the callback ran, and the picker is no longer active.
    return ended_ && !picker_.Active();
  }

  FakeMouseHook hook_;
  // picker_ is declared after hook_, so the hook it refers to is constructed first and destroyed
  // last.
  AppPicker picker_{hook_, windows_, targets_, store_, shell_};
  WindowId chat_ = 0;
  WindowId dialog_ = 0;
  WindowId settings_ = 0;
  bool ended_ = false;
};

TEST_F(AppPickerTest, AClickOnAnApplicationsWindowAddsItOnce) {
  // Through one of its dialogs: the application is the root owner's program.
  ASSERT_TRUE(PickAt({600, 200}));
  // The name is the program file's name from /opt/chat/chat-client, and a new app's command starts
  // as "未设置".
  EXPECT_EQ(Names(), (std::vector<std::string>{"chat-client|未设置"}));
  EXPECT_EQ(shell_.Toasts().back().kind, "成功");
  EXPECT_EQ(shell_.Toasts().back().text, "已添加 chat-client");

  // (450,500) is inside the chat window but outside the dialog. It resolves to the same program,
  // so nothing is added, but the pick still ends.
  ASSERT_TRUE(PickAt({450, 500}));
  EXPECT_EQ(Names(), (std::vector<std::string>{"chat-client|未设置"}));
  EXPECT_EQ(shell_.Toasts().back().text, "chat-client 已在应用列表中");
}

TEST_F(AppPickerTest, OurWindowsTheDesktopAndUnreadableProgramsAddNothing) {
  const std::size_t before = shell_.Toasts().size();
  ASSERT_TRUE(PickAt({100, 100}));  // our settings window: the pick just ends
  // The count grows by exactly one, the prompt, which was then closed.
  EXPECT_EQ(shell_.Toasts().size(), before + 1);  // only the prompt, closed again
  EXPECT_GE(shell_.ToastsClosed(), 1);

  ASSERT_TRUE(PickAt({1500, 1500}));
  EXPECT_EQ(shell_.Toasts().back().kind, "错误");

  windows_.Add({.className = "Hidden", .pid = 500, .rect = {900, 0, 1000, 100}});
  ASSERT_TRUE(PickAt({950, 50}));  // pid 500's program cannot be read
  EXPECT_EQ(shell_.Toasts().back().text, "未添加：读不到该窗口所属的程序");
  // None of the three picks added an app.
  EXPECT_TRUE(Names().empty());
}

TEST_F(AppPickerTest, CancelStopsWatchingAndOtherButtonsDoNotEndThePick) {
  ASSERT_TRUE(picker_.Start([this] { ended_ = true; }));
  // A right press and a left release both leave the pick running; only a left press ends it.
  hook_.Fire({MouseEvent::Kind::RightDown, {600, 200}});
  hook_.Fire({MouseEvent::Kind::LeftUp, {600, 200}});
  EXPECT_TRUE(picker_.Active());
  picker_.Cancel();
  EXPECT_FALSE(picker_.Active());
  // Fire reports false once Cancel has run, as no picker handles the press any more.
  EXPECT_FALSE(hook_.Fire({MouseEvent::Kind::LeftDown, {600, 200}}));
  EXPECT_FALSE(ended_);
  EXPECT_TRUE(Names().empty());
}

}  // namespace
}  // namespace velquo
