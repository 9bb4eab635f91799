// The command-line program importing (append) while the desktop program writes to the same
// library: both write, neither write is lost.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "exchange/workbook/workbook_export.h"
#include "store/phrase_store.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace velquo {
namespace {

namespace fs = std::filesystem;

constexpr int kImports = 3;
constexpr int kImportedRows = 3000;
constexpr std::chrono::milliseconds kDesktopPause{5};

TEST(ConcurrentImportTest, TheCommandLineImportsWhileTheDesktopWrites) {
  testing::TempDir root;
  const fs::path dataDir = root.path() / "data-dir";
  fs::create_directories(dataDir);
  std::vector<WorkbookRow> rows;
  for (int i = 0; i < kImportedRows; ++i) {
    rows.push_back({"导入" + std::to_string(i % 10), "导入" + std::to_string(i), "导入的内容", ""});
  }
  const std::string workbook = (root.path() / "导入.xlsx").string();
  ASSERT_TRUE(WritePhraseWorkbook(rows, workbook).saved);

  // The desktop: its own store on the file, adding and then changing phrases one after the
  // other, as the editor does, for as long as the imports run.
  PhraseStore desktop;
  ASSERT_TRUE(desktop.StartUp(dataDir));
  const int classId = desktop.AddCategory("桌面");
  testing::RunOptions options;
  options.env = {{"VELQUO_DATA_DIR", dataDir.string()},
                 {"DISPLAY", std::nullopt},
                 {"WAYLAND_DISPLAY", std::nullopt}};
  int written = 0;
  for (int run = 0; run < kImports; ++run) {
    const pid_t cli =
        testing::StartProgram({VELQUO_BINARY, "import", workbook, "--mode", "append"}, options);
    ASSERT_GT(cli, 0);
    int status = 0;
    while (waitpid(cli, &status, WNOHANG) == 0) {
      const std::string title = "桌面" + std::to_string(written);
      std::string error;
      ASSERT_TRUE(desktop.AddPhrase(title, "新写的", "", classId, &error)) << error;
      const int id = desktop.Phrases().back().id;
      ASSERT_TRUE(desktop.UpdatePhrase(id, title, "改过的", "", classId, classId, &error)) << error;
      ++written;
      // An agent saves far less often. A loop without any pause would only show that a
      // writer which never stops can keep a reader out of a rollback-journal database.
      std::this_thread::sleep_for(kDesktopPause);
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "import " << run;
  }

  std::map<std::string, int> imported;
  std::map<std::string, std::string> desktopContent;
  for (const Phrase& phrase : desktop.ExportPhrases()) {
    if (phrase.title.starts_with("导入")) ++imported[phrase.title];
    if (phrase.classId == classId) desktopContent[phrase.title] = phrase.content;
  }
  EXPECT_EQ(imported.size(), static_cast<std::size_t>(kImportedRows));
  for (const auto& [title, count] : imported) EXPECT_EQ(count, kImports) << title;
  EXPECT_EQ(desktopContent.size(), static_cast<std::size_t>(written));
  for (const auto& [title, content] : desktopContent) EXPECT_EQ(content, "改过的") << title;
  std::cout << kImports << " imports of " << kImportedRows << " rows alongside " << written
            << " desktop writes (each an add and a change)\n";
}

}  // namespace
}  // namespace velquo
