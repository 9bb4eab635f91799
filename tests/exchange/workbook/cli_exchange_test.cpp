#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <iostream>
#include <nlohmann/json.hpp>

#include "app/cli.h"
#include "exchange/workbook/export_snapshot.h"
#include "exchange_test_support.h"

namespace velquo {
namespace {

using testing::TempDir;
using testing::WriteFile;

struct CliRun {
  int code;
  std::string out;
};

CliRun Velquo(std::vector<std::string> args) {
  args.insert(args.begin(), "velquo");
  std::vector<char*> argv;
  for (auto& arg : args) argv.push_back(arg.data());
  ::testing::internal::CaptureStdout();
  const int code = RunCli(ParseCommandLine(static_cast<int>(argv.size()), argv.data()));
  std::cout.flush();
  return {code, ::testing::internal::GetCapturedStdout()};
}

// Categories, then every phrase with its category title, as the store holds them.
std::string LibraryText(const std::filesystem::path& dir) {
  PhraseStore store;
  EXPECT_TRUE(store.StartUp(dir));
  nlohmann::json library;
  for (const Category& c : store.Categories()) library["categories"].push_back({c.id, c.title});
  for (const WorkbookRow& row : ExportSnapshot::Build(store)) {
    library["phrases"].push_back({row.category, row.title, row.content, row.file});
  }
  return library.dump();
}

TEST(CliExchangeTest, ExportThenOverwriteImportLeavesTheLibraryUnchanged) {
  TempDir dir;
  {
    PhraseStore store;
    ASSERT_TRUE(store.StartUp(dir.path()));
    store.AddPhrase("多行", "a\r\nb", "[file=/tmp/x y.txt]\r\n", 2);
    store.AddPhrase("", "", "[file=/tmp/only.txt]\r\n", 1);
    store.AddCategory("空标题之后");
    store.AddPhrase("12", "&&&", "", 3);
  }
  const std::string before = LibraryText(dir.path());
  const std::string file = dir.File("library");

  CliRun run = Velquo({"export", file, "--json"});
  ASSERT_EQ(run.code, 0);
  const auto exported = nlohmann::json::parse(run.out);
  EXPECT_EQ(exported["file"], file + ".xlsx");
  EXPECT_EQ(exported["phrases"], 20);

  run = Velquo({"import", file + ".xlsx", "--mode", "overwrite", "--json"});
  ASSERT_EQ(run.code, 0);
  const auto imported = nlohmann::json::parse(run.out);
  EXPECT_EQ(imported["mode"], "overwrite");
  EXPECT_EQ(imported["phrases"], 20);
  EXPECT_EQ(imported["skipped"], 0);
  EXPECT_EQ(LibraryText(dir.path()), before);

  run = Velquo({"--mode=append", "import", file + ".xlsx"});
  ASSERT_EQ(run.code, 0);
  EXPECT_EQ(run.out, "imported 20 phrases from " + file + ".xlsx\n");
  const auto doubled = nlohmann::json::parse(LibraryText(dir.path()));
  EXPECT_EQ(doubled["categories"], nlohmann::json::parse(before)["categories"]);
  EXPECT_EQ(doubled["phrases"].size(), 40u);
}

TEST(CliExchangeTest, FailuresAndUsageErrors) {
  TempDir dir;
  const std::string before = LibraryText(dir.path());
  WriteFile(dir.File("bad.xlsx"), "not a workbook");
  struct Case {
    std::vector<std::string> args;
    int code;
  };
  const Case cases[] = {
      {{"import", dir.File("bad.xlsx"), "--mode", "overwrite"}, 1},
      {{"import", dir.File("missing.xlsx"), "--mode", "overwrite"}, 1},
      {{"export", dir.File("no/such/dir/x.xlsx")}, 1},
      {{"import", dir.File("bad.xlsx")}, 2},
      {{"import", dir.File("bad.xlsx"), "--mode", "merge"}, 2},
      {{"import", dir.File("bad.xlsx"), "--mode"}, 2},
      {{"export", dir.File("x.xlsx"), "--mode", "append"}, 2},
      {{"export"}, 2},
      {{"export", ""}, 2},
      {{"import", "", "--mode", "append"}, 2},
      {{"import", "a", "b", "--mode", "append"}, 2},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Velquo(c.args).code, c.code) << ::testing::PrintToString(c.args);
    EXPECT_EQ(LibraryText(dir.path()), before) << ::testing::PrintToString(c.args);
  }
  EXPECT_FALSE(std::filesystem::exists(dir.File("x.xlsx")));
  EXPECT_FALSE(std::filesystem::exists(".xlsx"));
}

// A killed export leaves nothing behind but, at most, the complete workbook: the temporary
// file has no name, neither in the target's folder nor in the temporary folder.
TEST(CliExchangeTest, AKilledExportLeavesNoTemporaryFile) {
  TempDir dir;
  {
    PhraseStore store;
    ASSERT_TRUE(store.StartUp(dir.path()));
    std::vector<ImportRow> rows(20000, ImportRow{"分类", "关键词", std::string(300, 'x'), ""});
    ASSERT_TRUE(store.ImportLibrary(rows, ImportMode::Append));
  }
  const std::filesystem::path out = dir.path() / "out";
  const std::filesystem::path tmp = dir.path() / "tmp";
  std::filesystem::create_directories(out);
  std::filesystem::create_directories(tmp);
  for (const int delayMs : {20, 80, 200}) {
    const pid_t child = fork();
    if (child == 0) {
      setenv("TMPDIR", tmp.c_str(), 1);
      std::vector<std::string> args = {"velquo", "--data-dir", dir.path().string(), "export",
                                       (out / "library.xlsx").string()};
      std::vector<char*> argv;
      for (auto& arg : args) argv.push_back(arg.data());
      _exit(RunCli(ParseCommandLine(static_cast<int>(argv.size()), argv.data())));
    }
    usleep(delayMs * 1000);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    EXPECT_TRUE(std::filesystem::is_empty(tmp)) << delayMs;
    for (const auto& entry : std::filesystem::directory_iterator(out)) {
      EXPECT_EQ(entry.path().filename(), "library.xlsx") << delayMs;
    }
  }
}

}  // namespace
}  // namespace velquo
