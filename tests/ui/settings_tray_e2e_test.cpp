// The settings window and the tray on a real X display: the data page writes and reads
// workbooks the command line agrees with, and the tray icon appears under a notification-area
// host and ends the program. With VELQUO_SCREENSHOT_DIR set, pictures of every settings page
// and of the floating window are left there (docs/).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "tests/e2e/e2e_support.h"

namespace velquo {
namespace {

using namespace e2e;

// The first shown window whose WM_CLASS class (or, with `byName`, whose title) matches.
std::string Find(const std::string& what, bool byName = false) {
  std::string out;
  if (!Agent({"search", "--onlyvisible", byName ? "--name" : "--class", "^" + what + "$"}, &out)) {
    return {};
  }
  return out.substr(0, out.find('\n'));
}

std::string WaitFor(const std::string& what, bool byName = false) {
  std::string id;
  WaitUntil([&] { return !(id = Find(what, byName)).empty(); }, 30s);
  return id;
}

bool ClickAt(const std::string& window, int x, int y, int button = 1) {
  return Agent({"mousemove", "--window", window, "--sync", std::to_string(x), std::to_string(y),
                "click", std::to_string(button)});
}

void Shoot(const std::string& window, const std::string& name) {
  const char* dir = std::getenv("VELQUO_SCREENSHOT_DIR");
  if (!dir) return;
  Agent({"mousemove", "--sync", "1270", "1010"});  // no hover hint over the picture
  std::this_thread::sleep_for(400ms);
  Run({"import", "-window", window, (std::filesystem::path(dir) / name).string()});
}

// Types a path into the file dialog titled `title` and confirms it.
void ChooseFile(const std::string& title, const std::string& path) {
  const std::string dialog = WaitFor(title, true);
  ASSERT_FALSE(dialog.empty()) << "no dialog " << title;
  ASSERT_TRUE(Agent({"windowactivate", "--sync", dialog, "key", "--clearmodifiers", "ctrl+a"}));
  ASSERT_TRUE(Agent({"type", "--delay", "5", path}));
  ASSERT_TRUE(Agent({"key", "Return"}));
}

std::string Velquo(const std::filesystem::path& dataDir, const std::vector<std::string>& args) {
  std::vector<std::string> argv = {"env", "VELQUO_DATA_DIR=" + dataDir.string(), VELQUO_BINARY};
  argv.insert(argv.end(), args.begin(), args.end());
  return Output(argv);
}

// Main window frame buttons (320 wide): menu and hide, from the right end.
constexpr int kMenuButtonX = 270;
constexpr int kHideButtonX = 300;
constexpr int kFrameButtonY = 20;
// Settings window: navigation rows and the data page's buttons.
constexpr int kNavigationX = 61;
int NavigationY(int item) {
  return 56 + item * 40 + 20;
}
constexpr int kExportX = 203;
constexpr int kImportX = 315;
constexpr int kDataButtonY = 111;
constexpr int kDockingSwitchX = 247;
constexpr int kDockingSwitchY = 109;

std::string OpenSettings(const std::string& mainWindow) {
  ClickAt(mainWindow, kMenuButtonX, kFrameButtonY);
  std::this_thread::sleep_for(300ms);
  Agent({"key", "Down", "Return"});  // "应用设置", the menu's first item
  return WaitFor("SetingWindow");
}

TEST(SettingsTrayE2eTest, TheDataPageWritesAndReadsWorkbooksTheCommandLineReads) {
  // Two registered applications, one of them docked to, for the lists to show.
  const char* dataDir = std::getenv("VELQUO_DATA_DIR");
  // The desktop program adds the other tables, seeded, at its start.
  ASSERT_EQ(e2e::Run({"sqlite3", (std::filesystem::path(dataDir) / "data").string(),
                      "create table applist (id INTEGER PRIMARY KEY, name TEXT, path TEXT, "
                      "cmd TEXT, follow TEXT); "
                      "insert into applist (name, path, cmd, follow) values "
                      "('WeChat.exe', '/opt/wechat/WeChat.exe', '未设置', 'true'), "
                      "('QQ.exe', '/opt/qq/QQ.exe', 'Ctrl键 + 回车键', '')"}),
            0);

  Process velquo({VELQUO_BINARY});
  const std::string main = WaitFor("MainWindow");
  ASSERT_FALSE(main.empty());
  const std::string settings = OpenSettings(main);
  ASSERT_FALSE(settings.empty());
  ClickAt(settings, kDockingSwitchX, kDockingSwitchY);
  Shoot(settings, "settings_switches.png");
  ClickAt(settings, kNavigationX, NavigationY(1));
  Shoot(settings, "settings_applications.png");
  ClickAt(settings, kNavigationX, NavigationY(3));
  Shoot(settings, "settings_about.png");
  ClickAt(settings, kNavigationX, NavigationY(2));
  Shoot(settings, "settings_data.png");

  const std::filesystem::path exported = TempDir() / "exported.xlsx";
  ClickAt(settings, kExportX, kDataButtonY);
  ChooseFile("导出数据", exported.string());
  ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(exported); }, 30s));
  const std::filesystem::path other = TempDir() / "other";
  std::filesystem::create_directories(other);
  Velquo(other, {"import", exported.string(), "--mode", "overwrite"});
  EXPECT_NE(Velquo(other, {"list"}).find("话术示例"), std::string::npos);
  EXPECT_NE(Velquo(other, {"search", "欢迎"}).find("欢迎语"), std::string::npos);

  const std::filesystem::path sheet = TempDir() / "incoming.xlsx";
  ASSERT_EQ(
      e2e::Run(
          {"/usr/bin/python3", VELQUO_WORKBOOK_TOOL, "rows", sheet.string(),
           R"([["分类","关键词","短语","文件"],["桌面导入","唯一关键词","来自表格的短语",""]])"}),
      0);
  ClickAt(settings, kImportX, kDataButtonY);
  ChooseFile("导入数据", sheet.string());
  const std::string question = WaitFor("数据导入方式", true);
  ASSERT_FALSE(question.empty());
  Agent({"windowactivate", "--sync", question, "key", "Return"});  // "覆盖现有数据"
  ASSERT_TRUE(WaitUntil(
      [&] { return Velquo(dataDir, {"list"}).find("桌面导入") != std::string::npos; }, 30s));
  EXPECT_EQ(Velquo(dataDir, {"list"}).find("话术示例"), std::string::npos);
  ClickAt(settings, kNavigationX, NavigationY(0));
  ClickAt(settings, kDockingSwitchX, kDockingSwitchY);  // off again: closing is then allowed
  EXPECT_NE(Velquo(dataDir, {"search", "唯一关键词"}).find("来自表格的短语"), std::string::npos);
}

TEST(SettingsTrayE2eTest, TheTrayIconIsThereFromTheStartAndItsExitEndsTheProgramWithZero) {
  Process tray({"trayer", "--edge", "bottom", "--align", "right", "--widthtype", "request",
                "--height", "32", "--SetDockType", "true", "--transparent", "false"});
  const std::string host = WaitFor("trayer");
  ASSERT_FALSE(host.empty()) << "no notification area host";
  // Windows anywhere inside the host's panel: an embedded icon adds some.
  const auto windowsIn = [&host] {
    const std::string tree = Output({"xwininfo", "-id", host, "-tree"});
    int windows = 0;
    for (std::size_t at = 0; (at = tree.find("\n     ", at)) != std::string::npos; ++at) {
      if (tree.compare(tree.find_first_not_of(' ', at + 1), 2, "0x") == 0) ++windows;
    }
    return windows;
  };
  const int before = windowsIn();

  Process velquo({VELQUO_BINARY});
  const std::string main = WaitFor("MainWindow");
  ASSERT_FALSE(main.empty());
  // The icon is there from the start, before the window was ever hidden.
  ASSERT_TRUE(WaitUntil([&] { return windowsIn() > before; }, 30s)) << "no icon in the tray";
  ClickAt(main, kHideButtonX, kFrameButtonY);
  const std::string floating = WaitFor("SuspensionWindow");
  ASSERT_FALSE(floating.empty());
  EXPECT_TRUE(Find("MainWindow").empty());
  Shoot(floating, "floating_window.png");

  // The tray menu from the floating window (the same menu): its last item ends the program.
  ClickAt(floating, 25, 25, 3);
  std::this_thread::sleep_for(300ms);
  Agent({"key", "Up", "Return"});
  EXPECT_EQ(velquo.Wait(30s), 0);
}

}  // namespace
}  // namespace velquo
