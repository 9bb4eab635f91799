// The desktop program on a real X display with a window manager: the main window as other
// programs see it. With VELQUO_SCREENSHOT set, its picture is copied there (docs/screenshot.png).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>

#include "tests/e2e/e2e_support.h"

namespace velquo {
namespace {

using namespace e2e;

int Field(const std::string& info, const std::string& name) {
  const std::size_t at = info.find(name);
  return at == std::string::npos ? -1 : std::stoi(info.substr(at + name.size()));
}

TEST(MainWindowE2eTest, ShowsTheLibraryInAnAlwaysOnTopWindowOfItsOwnClass) {
  Process velquo({VELQUO_BINARY});
  WindowId window = 0;
  ASSERT_TRUE(WaitUntil([&] { return (window = FindByClass("MainWindow")) != 0; }, 60s));
  const std::string id = std::to_string(window);

  EXPECT_NE(Output({"xprop", "-id", id, "WM_CLASS"}).find("\"velquo\", \"MainWindow\""),
            std::string::npos);
  EXPECT_NE(Output({"xprop", "-id", id, "_NET_WM_NAME"}).find("\"Velquo\""), std::string::npos);
  const std::string info = Output({"xwininfo", "-id", id});
  EXPECT_EQ(Field(info, "Width:"), 320);
  EXPECT_EQ(Field(info, "Height:"), 600);
  EXPECT_TRUE(WaitUntil(
      [&] {
        return Output({"xprop", "-id", id, "_NET_WM_STATE"}).find("_NET_WM_STATE_ABOVE") !=
               std::string::npos;
      },
      20s));

  // The seed categories as chips: the first selected (green), the second not (white), no third.
  const std::filesystem::path shot = TempDir() / "main_window.png";
  std::string first;
  ASSERT_TRUE(WaitUntil(
      [&] {
        e2e::Run({"import", "-window", id, shot.string()});
        first = PixelAt(shot, 23, 65);
        return first == "3DCB7E";
      },
      20s))
      << "first chip: " << first;
  EXPECT_EQ(PixelAt(shot, 118, 65), "FFFFFF");
  EXPECT_EQ(PixelAt(shot, 213, 65), "F4F6F9");
  // The cards of the first category: the white of the first card below the divider.
  EXPECT_EQ(PixelAt(shot, 160, 145), "FFFFFF");

  std::string listed;
  e2e::Run({VELQUO_BINARY, "list"}, &listed);
  EXPECT_NE(listed.find("话术示例"), std::string::npos);
  EXPECT_NE(listed.find("使用教程"), std::string::npos);

  // The picture for the documentation shows a card as the pointer finds it.
  if (const char* keep = std::getenv("VELQUO_SCREENSHOT")) {
    ASSERT_TRUE(Agent({"mousemove", "--window", id, "--sync", "150", "215"}));
    std::this_thread::sleep_for(500ms);
    e2e::Run({"import", "-window", id, keep});
  }
}

}  // namespace
}  // namespace velquo
