/*
 * Runs the velquo command line inside the test process through ParseCommandLine and RunCli,
 * capturing standard output, to check how the phrase library is exported to and imported from a
 * workbook. LibraryText renders the categories and phrases as JSON, so a library can be compared
 * before and after a command. The tests cover an exact round trip, exit codes that leave data
 * untouched on bad input, keeping the mode, group and symbolic links of a replaced file, refusing
 * folders and pipes, and leaving no temporary file behind a killed export.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <iostream>
#include <nlohmann/json.hpp>

#include "app/cli.h"
#include "exchange/workbook/export_snapshot.h"
#include "exchange/workbook/spreadsheet_book.h"
#include "exchange_test_support.h"

namespace velquo {
namespace {

using testing::TempDir;
using testing::WriteFile;

// The exit code and everything the run printed to standard output.
struct CliRun {
  int code;
  std::string out;
};

// Puts the program name in front as argv[0]. The argv pointers point into args, so args must live
// until RunCli returns, and the flush makes buffered cout text reach the capture.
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
  // Later tests call LibraryText on an empty folder just to start a store there before the command
  // runs.
  PhraseStore store;
  EXPECT_TRUE(store.StartUp(dir));
  nlohmann::json library;
  for (const Category& c : store.Categories()) library["categories"].push_back({c.id, c.title});
  for (const WorkbookRow& row : ExportSnapshot::Build(store)) {
    library["phrases"].push_back({row.category, row.title, row.content, row.file});
  }
  return library.dump();
}

// Three phrases are added to a fresh store, yet 20 are exported, so the other 17 are already there
// once the store starts up.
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
  // Export adds .xlsx to a name that lacks it.
  EXPECT_EQ(exported["file"], file + ".xlsx");
  EXPECT_EQ(exported["phrases"], 20);

  run = Velquo({"import", file + ".xlsx", "--mode", "overwrite", "--json"});
  ASSERT_EQ(run.code, 0);
  const auto imported = nlohmann::json::parse(run.out);
  EXPECT_EQ(imported["mode"], "overwrite");
  EXPECT_EQ(imported["phrases"], 20);
  EXPECT_EQ(imported["skipped"], 0);
  EXPECT_EQ(LibraryText(dir.path()), before);

  // Options may come before the command and in the --mode=value form, and without --json the
  // output is one text line. Append adds every row again but reuses the existing categories, so
  // the categories stay the same while the phrases double to 40.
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
  // Code 1 cases are a workbook that cannot be read, a missing file, and a missing target folder.
  // Code 2 cases are usage errors: import with no mode, an unknown mode or a mode without a value,
  // a mode given to export, a missing or empty path, and two paths.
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
  // The export refused for its mode wrote nothing, and an empty path did not turn into .xlsx in
  // the working folder.
  EXPECT_FALSE(std::filesystem::exists(dir.File("x.xlsx")));
  EXPECT_FALSE(std::filesystem::exists(".xlsx"));
}

// The agent's choices on the file an export replaces stay: its mode, its group, and a link
// that leads to it.
TEST(CliExchangeTest, ExportKeepsTheModeGroupAndLinkOfTheFileItReplaces) {
  TempDir dir;
  LibraryText(dir.path());
  const std::filesystem::path shared = dir.path() / "shared.xlsx";
  WriteFile(shared.string(), "an earlier export");
  ASSERT_EQ(chmod(shared.c_str(), 0640), 0);
  const gid_t group = getgid() == 0 ? 4321 : getgid();  // root may give any group
  ASSERT_EQ(chown(shared.c_str(), static_cast<uid_t>(-1), group), 0);
  const std::filesystem::path link = dir.path() / "link.xlsx";
  // The link is relative to its own folder and chain points at link, so an export through chain
  // must follow two links to reach shared.xlsx and keep both links as links.
  std::filesystem::create_symlink("shared.xlsx", link);
  const std::filesystem::path chain = dir.path() / "chain.xlsx";
  std::filesystem::create_symlink(link, chain);

  for (const std::filesystem::path& name : {shared, link, chain}) {
    // The earlier bytes are restored each round, so the check below shows that this export
    // replaced them.
    WriteFile(shared.string(), "an earlier export");
    ASSERT_EQ(Velquo({"export", name.string()}).code, 0) << name;
    EXPECT_NE(testing::ReadFile(shared), "an earlier export") << name;
    struct stat info {};
    ASSERT_EQ(stat(shared.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u) << name;
    EXPECT_EQ(info.st_gid, group) << name;
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_TRUE(std::filesystem::is_symlink(chain));
  }
  // A new file gets the mode the umask gives.
  const mode_t mask = umask(022);
  ASSERT_EQ(Velquo({"export", dir.File("new.xlsx")}).code, 0);
  umask(mask);
  struct stat info {};
  ASSERT_EQ(stat(dir.File("new.xlsx").c_str(), &info), 0);
  // The default mode 0666 masked by 022 gives 0644.
  EXPECT_EQ(info.st_mode & 07777, 0644u);
}

// A folder, a pipe or a device is no workbook to replace, and no name to add ".xlsx" to.
TEST(CliExchangeTest, ExportToAFolderOrAPipeIsRefusedWithoutWritingBesideIt) {
  TempDir dir;
  LibraryText(dir.path());
  const std::filesystem::path folder = dir.path() / "folder";
  const std::filesystem::path pipe = dir.path() / "pipe";
  std::filesystem::create_directories(folder);
  // Nothing reads the fifo, so opening it for writing in the usual blocking way would wait
  // forever.
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  for (const std::filesystem::path& target : {folder, pipe}) {
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(Velquo({"export", target.string()}).code, 1) << target;
    const std::string err = ::testing::internal::GetCapturedStderr();
    // The message names the kind of file, and no name made by adding .xlsx is created beside it.
    EXPECT_NE(err.find(target == folder ? "这是文件夹，不是文件" : "这是管道，不是文件"),
              std::string::npos)
        << err;
    EXPECT_FALSE(std::filesystem::exists(target.string() + ".xlsx"));
  }
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  EXPECT_TRUE(std::filesystem::is_fifo(pipe));
  EXPECT_TRUE(std::filesystem::is_empty(folder));
  // The same path as for the pipe, without risking the machine's own device.
  EXPECT_EQ(SpreadsheetBook::SavePath("/dev/null"), "/dev/null");
  // A path that does not exist gets .xlsx added, while /dev/null, which exists but is not a
  // regular file, is kept as it is.
  EXPECT_EQ(SpreadsheetBook::SavePath(dir.File("none")), dir.File("none") + ".xlsx");
}

// A killed export leaves nothing behind but, at most, the complete workbook: the temporary
// file has no name, neither in the target's folder nor in the temporary folder.
TEST(CliExchangeTest, AKilledExportLeavesNoTemporaryFile) {
  TempDir dir;
  {
    PhraseStore store;
    ASSERT_TRUE(store.StartUp(dir.path()));
    // 20000 rows of 300 characters make the export long enough for kills at 20, 80 and 200
    // milliseconds to fall while it runs.
    std::vector<ImportRow> rows(20000, ImportRow{"分类", "关键词", std::string(300, 'x'), ""});
    ASSERT_TRUE(store.ImportLibrary(rows, ImportMode::Append));
  }
  const std::filesystem::path out = dir.path() / "out";
  const std::filesystem::path tmp = dir.path() / "tmp";
  std::filesystem::create_directories(out);
  std::filesystem::create_directories(tmp);
  for (const int delayMs : {20, 80, 200}) {
    // The child runs the command line in-process after fork and leaves through _exit, so it never
    // returns into the test framework, and TMPDIR sends its temporary files to tmp.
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
    // The child is reaped before either folder is read, so nothing it still holds open can change
    // what the checks see.
    waitpid(child, nullptr, 0);
    EXPECT_TRUE(std::filesystem::is_empty(tmp)) << delayMs;
    for (const auto& entry : std::filesystem::directory_iterator(out)) {
      EXPECT_EQ(entry.path().filename(), "library.xlsx") << delayMs;
    }
  }
}

}  // namespace
}  // namespace velquo
