#include "delivery/target_apps.h"

#include <gtest/gtest.h>

#include "support/fake_desk_test.h"

namespace velquo {
namespace {

TEST(TargetAppsKindTest, TheKindComesFromTheClassAlone) {
  struct Case {
    std::string_view className;
    AppKind kind;
  } cases[] = {
      {"WeChatMainWndForPC", "wx"}, {"TXGuiFoundation", "qq"}, {"txguifoundation", ""},
      {"WeChatMainWndForPC2", ""},  {"Notepad", ""},           {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(KindOf(c.className), c.kind) << c.className;
}

TEST(TargetAppsKindTest, FileNameIsTheLastPathComponent) {
  struct Case {
    std::string_view path;
    std::string_view name;
  } cases[] = {
      {"/opt/wechat/WeChat.exe", "WeChat.exe"},
      {"/usr/bin/qq", "qq"},
      {"/usr/bin/", ""},
      {"C:\\Program Files\\Tencent\\WeChat\\WeChat.exe", "WeChat.exe"},
      {"chat", "chat"},
      {"-", "-"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(FileNameOf(c.path), c.name) << c.path;
}

class TargetAppsTest : public FakeDeskTest {
 protected:
  void SetUp() override {
    FakeDeskTest::SetUp();
    processes_.SetImagePath(100, "/opt/wechat/WeChat");
    processes_.SetImagePath(200, "/usr/bin/qq");
    processes_.SetImagePath(300, "/usr/bin/velquo");
    processes_.SetImagePath(400, "/usr/bin/panel");
    chat_ = windows_.Add({.className = "WeChatMainWndForPC", .pid = 100, .rect = {0, 0, 800, 600}});
    qq_ = windows_.Add({.className = "TXGuiFoundation", .pid = 200, .rect = {800, 0, 1200, 600}});
  }

  WindowId chat_ = 0;
  WindowId qq_ = 0;
};

TEST_F(TargetAppsTest, ClicksIntoOurWindowsMessageBoxesAndTheDesktopKeepTheLastApplication) {
  WindowId main = windows_.Add({.className = "MainWindow", .pid = 300, .rect = {0, 0, 300, 600}});
  WindowId editor = windows_.Add({.className = "EditWindow", .pid = 300, .rect = {0, 0, 10, 10}});
  WindowId box = windows_.Add({.owner = main, .className = "MsgBox_Ex", .pid = 300});
  WindowId looseBox = windows_.Add({.className = "MsgBox_Ex", .pid = 300});
  WindowId desktop = windows_.Add({.className = "Desktop", .pid = 400, .desktopOrPanel = true});
  WindowId panel = windows_.Add({.className = "Panel", .pid = 400, .desktopOrPanel = true});
  shell_.SetOwnWindows({main, editor});

  ASSERT_TRUE(targets_.RecordLastClicked(chat_));
  const TargetRecord wechat{chat_, "WeChatMainWndForPC", "/opt/wechat/WeChat", "WeChat"};
  EXPECT_EQ(targets_.LastClicked(), wechat);

  for (WindowId refused : {main, editor, box, looseBox, desktop, panel}) {
    EXPECT_FALSE(targets_.RecordLastClicked(refused)) << refused;
    EXPECT_EQ(targets_.LastClicked(), wechat);
  }

  ASSERT_TRUE(targets_.RecordLastClicked(qq_));
  EXPECT_EQ(targets_.LastClicked().fileName, "qq");
}

TEST_F(TargetAppsTest, AnyWindowOfOurProcessIsOursWhateverTheShellKnows) {
  processes_.SetOwnId(300);
  // The floating button, and a main window made anew: windows the shell does not list.
  const WindowId floating =
      windows_.Add({.className = "SuspensionWindow", .pid = 300, .rect = {0, 0, 50, 50}});
  const WindowId remade = windows_.Add({.className = "velquo", .pid = 300});
  const WindowId inside = windows_.Add({.parent = remade});
  const WindowId listed = windows_.Add({.className = "MainWindow", .pid = 0});
  shell_.SetOwnWindows({listed});

  ASSERT_TRUE(targets_.RecordLastClicked(chat_));
  for (WindowId own : {floating, remade, inside, listed}) {
    EXPECT_TRUE(targets_.IsOwnWindow(own)) << own;
    EXPECT_FALSE(targets_.RecordLastClicked(own)) << own;
    EXPECT_FALSE(targets_.RecordSelectionSource(own)) << own;
  }
  EXPECT_EQ(targets_.LastClicked().window, chat_);
  EXPECT_FALSE(targets_.IsOwnWindow(chat_));
  EXPECT_FALSE(targets_.IsOwnWindow(0));
}

TEST_F(TargetAppsTest, SelectionsInOurWindowsKeepTheSelectionSource) {
  WindowId main = windows_.Add({.className = "MainWindow", .pid = 300});
  WindowId othersMain = windows_.Add({.className = "MainWindow", .pid = 100});
  shell_.SetOwnWindows({main});

  ASSERT_TRUE(targets_.RecordSelectionSource(chat_));
  const TargetRecord wechat{chat_, "WeChatMainWndForPC", "", "WeChat"};
  EXPECT_EQ(targets_.SelectionSource(), wechat);

  for (std::string_view own : {"SoWindow", "SetingWindow", "EditWindow", "SuspensionWindow"}) {
    WindowId w = windows_.Add({.className = std::string(own), .pid = 300});
    EXPECT_FALSE(targets_.RecordSelectionSource(w)) << own;
  }
  EXPECT_FALSE(targets_.RecordSelectionSource(main));
  EXPECT_EQ(targets_.SelectionSource(), wechat);

  // Another program's window that happens to share our main window's class is a source.
  ASSERT_TRUE(targets_.RecordSelectionSource(othersMain));
  EXPECT_EQ(targets_.SelectionSource().window, othersMain);
}

TEST_F(TargetAppsTest, AQqClassWindowIsQqWhateverItShows) {
  WindowId settings = windows_.Add({.className = "TXGuiFoundation", .pid = 100});
  EXPECT_EQ(KindOf(targets_.Describe(settings).className), app_kind::kQq);
  EXPECT_EQ(targets_.Describe(settings).fileName, "WeChat");
}

TEST_F(TargetAppsTest, TheDropTargetIsTheWindowDirectlyUnderThePointer) {
  WindowId box = windows_.Add({.parent = qq_, .rect = {850, 400, 1150, 580}});
  WindowId dialog = windows_.Add(
      {.owner = chat_, .className = "Dialog", .pid = 100, .rect = {100, 100, 300, 300}});
  EXPECT_EQ(targets_.DropTargetAt({900, 500}),
            (TargetRecord{box, "TXGuiFoundation", "/usr/bin/qq", "qq"}));
  EXPECT_EQ(targets_.DropTargetAt({150, 150}).window, dialog);
  EXPECT_EQ(targets_.DropTargetAt({150, 150}).className, "Dialog");
  EXPECT_EQ(targets_.DropTargetAt({5000, 5000}), TargetRecord{});
}

TEST_F(TargetAppsTest, ImagePathsAreTrimmedAndUnreadableOnesEmpty) {
  processes_.SetImagePath(500, "  /opt/app/run  ");
  processes_.SetImagePath(600, "   ");
  EXPECT_EQ(targets_.ProcessImagePath(500), "/opt/app/run");
  EXPECT_EQ(targets_.ProcessImagePath(600), "-");
  EXPECT_EQ(targets_.ProcessImagePath(700), "");
  WindowId unknown = windows_.Add({.className = "Odd", .pid = 700});
  EXPECT_EQ(targets_.Describe(unknown).fileName, "");
}

TEST(TargetAppsKindTest, InterpretersAndSharedRuntimesAreListedByTheirWindowClass) {
  struct Case {
    std::string_view fileName;
    std::string_view className;
    std::string_view name;
  } cases[] = {
      {"python3.11", "Gajim", "Gajim"},
      {"python3", "Meld", "Meld"},
      {"java", "jetbrains-idea", "jetbrains-idea"},
      {"node", "Slack", "Slack"},
      {"electron25", "discord", "discord"},
      // Native programs keep their file name, so existing lists stay valid.
      {"chromium", "Chromium", "chromium"},
      {"mousepad", "Mousepad", "mousepad"},
      {"WeChat.exe", "WeChatMainWndForPC", "WeChat.exe"},
      {"javascript-editor", "Jse", "javascript-editor"},
      {"nodepad", "Nodepad", "nodepad"},
      // Without a class there is nothing better than the interpreter's name.
      {"python3.11", "", "python3.11"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AppNameOf(c.fileName, c.className), c.name) << c.fileName << " / " << c.className;
  }
}

TEST_F(TargetAppsTest, AProgramRunByPythonIsRegisteredUnderItsWindowClass) {
  processes_.SetImagePath(500, "/usr/bin/python3.11");
  const TargetRecord gajim = targets_.Describe(windows_.Add({.className = "Gajim", .pid = 500}));
  EXPECT_EQ(gajim.fileName, "Gajim");
  EXPECT_EQ(gajim.path, "/usr/bin/python3.11");
  targets_.AddApp(gajim.fileName, gajim.path);
  EXPECT_EQ(targets_.CountKnown("Gajim"), 1);
  EXPECT_EQ(targets_.CountKnown("python3.11"), 0);
}

TEST_F(TargetAppsTest, ClassNamesAreCutToTheirLongestLength) {
  WindowId odd = windows_.Add({.className = std::string(300, 'x')});
  EXPECT_EQ(targets_.ClassOf(odd), std::string(259, 'x'));
}

TEST_F(TargetAppsTest, TwoRowsWithOneNameCountTwiceAndTheFirstCmdWins) {
  store_.AddTargetApp("WeChat", "/opt/wechat/WeChat", "回车键");
  store_.AddTargetApp("WeChat", "/other/WeChat", "Ctrl键 + 回车键");
  store_.AddTargetApp("wechat", "/x/wechat", "Esc键");
  EXPECT_EQ(targets_.CountKnown("WeChat"), 2);
  EXPECT_EQ(targets_.CmdOf("WeChat"), "回车键");
  EXPECT_EQ(targets_.CountKnown("WECHAT"), 0);
  EXPECT_EQ(targets_.CmdOf("WECHAT"), "");
  EXPECT_EQ(targets_.CountKnown(""), 0);
}

TEST_F(TargetAppsTest, AddingAnApplicationStoresItWithoutPostActionAndOpensTheSettings) {
  targets_.AddApp("qq", "/usr/bin/qq");
  std::vector<TargetApp> rows = store_.TargetApps();
  ASSERT_EQ(rows.size(), 1u);
  const TargetApp& row = rows.front();
  EXPECT_EQ(row.name, "qq");
  EXPECT_EQ(row.path, "/usr/bin/qq");
  EXPECT_EQ(row.cmd, "未设置");
  EXPECT_EQ(row.follow, "");
  EXPECT_EQ(targets_.CountKnown("qq"), 1);
  EXPECT_EQ(ui_.Messages(), std::vector<MainMessage>{MainMessage::OpenSettingsApps});
}

TEST_F(TargetAppsTest, ActivationReachesTheWindowWhileItExists) {
  EXPECT_TRUE(targets_.Activate(chat_));
  windows_.Close(chat_);
  EXPECT_FALSE(targets_.Activate(chat_));
  EXPECT_EQ(windows_.Activations(), std::vector<WindowId>{chat_});
}

}  // namespace
}  // namespace velquo
