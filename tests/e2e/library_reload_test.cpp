// An import made with the command line while the desktop program runs shows in its window at
// once: the next card dragged from the list is the imported phrase.
#include <gtest/gtest.h>

#include <thread>

#include "content/chat_format.h"
#include "tests/e2e/velquo_desk.h"

namespace velquo {
namespace {

using namespace e2e;
using LibraryReloadE2eTest = VelquoDeskTest;

TEST_F(LibraryReloadE2eTest, AnImportFromTheCommandLineShowsInTheRunningWindow) {
  ASSERT_TRUE(MakeLibrary({{"导入前的短语", ""}}, {{app_}}));
  ASSERT_TRUE(StartVelquo());
  ChatClient chat({.windowClass = "WeChatMainWndForPC", .geometry = {420, 150, 1020, 600}});
  ASSERT_TRUE(chat.WaitReady());

  const std::filesystem::path sheet = TempDir() / "import.xlsx";
  ASSERT_EQ(e2e::Run({"/usr/bin/python3", VELQUO_WORKBOOK_TOOL, "rows", sheet.string(),
                      R"([["分类","关键词","短语","文件"],["导入分类","新","导入的短语",""]])"}),
            0);
  std::string out;
  ASSERT_EQ(e2e::Run({VELQUO_BINARY, "import", "--data-dir", dir_.string(), sheet.string(),
                      "--mode", "overwrite"},
                     &out),
            0)
      << out;

  // Dragged until the card under the pointer is the imported one (the window reloads a moment
  // after the file changed); the old phrase is no longer there to be dragged.
  const std::string imported = Hex(BuildChatXml("wx", "导入的短语\r\n"));
  const std::string format(kWeChatFormat);
  std::size_t pastes = 0;
  bool seen = false;
  for (int attempt = 0; attempt < 10 && !seen; ++attempt) {
    ASSERT_TRUE(Drag(OnCard(0, 40), InputBoxOf(chat)));
    const auto formats = WaitForPaste(chat, ++pastes);
    ASSERT_TRUE(formats.count(format));
    seen = formats.at(format) == imported;
    if (!seen) std::this_thread::sleep_for(500ms);
  }
  EXPECT_TRUE(seen) << "the running window still shows the library as it was";
}

}  // namespace
}  // namespace velquo
