/*
 * Runs the built binary's local subcommands against a library in a temporary data directory,
 * checking exit codes, exact output and what is left on disk. Libraries are made by opening a
 * PhraseStore and then edited or damaged through RawDb. The tests pin a contract: 0 for success, 2
 * for usage errors that touch nothing, 1 for failures that print no standard output and leave the
 * data file and any target workbook as they were. CliWriteTest adds a workbook exported from a
 * fresh library for the import tests.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "store/keyboard_search.h"
#include "store/phrase_store.h"
#include "support/file_bytes.h"
#include "support/raw_db.h"
#include "support/recorded_uses.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using velquo::testing::RawDb;
using velquo::testing::ReadFile;

struct RunResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

class CliTest : public ::testing::Test {
 protected:
  // Runs velquo with VELQUO_DATA_DIR set to `dataDir_` and no X display.
  RunResult Run(std::vector<std::string> args, const std::string& envDataDir = "") {
    // An empty envDataDir means the fixture's directory; no call in these tests passes another.
    const std::string dataDir = envDataDir.empty() ? dataDir_.string() : envDataDir;
    args.insert(args.begin(), VELQUO_BINARY);
    RunResult result;
    velquo::testing::RunOptions options;
    // WAYLAND_DISPLAY is removed as well as DISPLAY, so neither kind of display is reachable from
    // the child.
    options.env = {
        {"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}, {"VELQUO_DATA_DIR", dataDir}};
    options.err = &result.err;
    result.exitCode = velquo::testing::RunProgram(args, &result.out, options);
    return result;
  }

  // A library as the desktop program's first start leaves it: 2 categories, 17 phrases.
  void MakeLibrary(const fs::path& dir) {
    fs::create_directories(dir);
    // Opening the store on the directory creates and seeds the data file; the store closes when it
    // leaves scope, before any command runs.
    velquo::PhraseStore store;
    ASSERT_TRUE(store.Open(dir));
  }
  void MakeLibrary() { MakeLibrary(dataDir_); }
  // A library whose phrase table has a page in its middle destroyed; the phrases before it
  // read, each with "亲" in its text.
  void MakeDamagedLibrary() {
    MakeLibrary();
    {
      RawDb db(dataDir_ / "data");
      db.Exec("BEGIN");
      // 300 rows of over 600 bytes each spread the table across many pages, so the damaged page
      // has readable rows before it.
      for (int i = 0; i < 300; ++i) {
        db.Exec("INSERT INTO huashu (title, content, class) VALUES ('t', '" +
                std::string(600, 'x') + "亲', 1)");
      }
      db.Exec("COMMIT");
    }
    velquo::testing::DamageTablePage(dataDir_ / "data", "huashu");
  }

  // Runs velquo through the shell, its standard output redirected as `redirect` says.
  RunResult RunRedirected(const std::vector<std::string>& args, const std::string& redirect) {
    // Each argument reaches the program as a quoted positional parameter from "$1" on, with the
    // binary as "$0", so the shell passes it unsplit; only the redirect text is read as shell
    // syntax, and exec hands the program's exit code back as the shell's.
    std::string script = "exec \"$0\"";
    for (std::size_t i = 0; i < args.size(); ++i) script += " \"$" + std::to_string(i + 1) + "\"";
    std::vector<std::string> argv = {"sh", "-c", script + " " + redirect, VELQUO_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    RunResult result;
    velquo::testing::RunOptions options;
    options.env = {{"DISPLAY", std::nullopt}, {"VELQUO_DATA_DIR", dataDir_.string()}};
    options.err = &result.err;
    // No standard-output capture here: the redirect decides where that output goes.
    result.exitCode = velquo::testing::RunProgram(argv, nullptr, options);
    return result;
  }

  // root_ must be declared before dataDir_, which is built from its path, since members initialise
  // in declaration order; the data directory itself is not created, so tests can check that a
  // command left it absent.
  velquo::testing::TempDir root_;
  fs::path dataDir_ = root_.path() / "data-dir";
};

TEST_F(CliTest, ListCategoriesAsJsonAndLines) {
  MakeLibrary();
  RunResult json = Run({"list", "--json"});
  EXPECT_EQ(json.exitCode, 0) << json.err;
  // Compact JSON on one line, keys in this order, each category with its phrase count.
  EXPECT_EQ(json.out,
            "{\"categories\":[{\"id\":1,\"title\":\"话术示例\",\"phrases\":9},"
            "{\"id\":2,\"title\":\"使用教程\",\"phrases\":8}]}\n");

  {
    RawDb db(dataDir_ / "data");
    // The new category is expected to be id 3, and the phrase refers to it by that number.
    db.Exec("INSERT INTO class (title) VALUES ('单条')");
    db.Exec("INSERT INTO huashu (title, content, class) VALUES ('t', 'c', 3)");
  }
  RunResult lines = Run({"list"});
  EXPECT_EQ(lines.exitCode, 0);
  // For a single phrase the count word is singular.
  EXPECT_EQ(lines.out, "1\t话术示例\t9 phrases\n2\t使用教程\t8 phrases\n3\t单条\t1 phrase\n");
}

TEST_F(CliTest, ListOneCategoryByTitleOrId) {
  MakeLibrary();
  RunResult byTitle = Run({"list", "使用教程", "--json"});
  ASSERT_EQ(byTitle.exitCode, 0) << byTitle.err;
  // ordered_json keeps keys in printed order so the later check can see that id comes first.
  auto phrases = nlohmann::ordered_json::parse(byTitle.out);
  ASSERT_EQ(phrases.size(), 8u);
  EXPECT_EQ(phrases[0]["id"], 10);
  EXPECT_EQ(phrases[0]["title"], "软件有什么用？");
  EXPECT_EQ(phrases[0]["file"], "");
  EXPECT_EQ(phrases[7]["content"],
            "点右上角三条杠，进入应用设置，数据管理，可导入导出表格数据，方便编辑话术。");
  EXPECT_EQ(phrases[0].begin().key(), "id");

  // --json is accepted before the subcommand as well as after it.
  RunResult byId = Run({"--json", "list", "1"});
  auto first = nlohmann::json::parse(byId.out);
  ASSERT_EQ(first.size(), 9u);
  // Phrase text is printed as stored, CR LF line breaks included.
  EXPECT_NE(first[3]["content"].get<std::string>().find("收到。\r\n江浙沪以外"), std::string::npos);

  RunResult lines = Run({"list", "1"});
  // In line form each phrase is "#id title" with its content on the next line, indented four
  // spaces.
  EXPECT_NE(lines.out.find("#4 快递 物流\n    江浙沪一般"), std::string::npos) << lines.out;

  RunResult missing = Run({"list", "没有这个"});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_EQ(missing.out, "");
  EXPECT_NE(missing.err.find("没有这个"), std::string::npos);
}

TEST_F(CliTest, SearchPrintsTheResultSetInTableOrder) {
  MakeLibrary();
  // The word is trimmed of surrounding spaces and the CR LF before matching, and the JSON echoes
  // the trimmed keyword first.
  RunResult json = Run({"search", "  快递\r\n", "--json"});
  ASSERT_EQ(json.exitCode, 0) << json.err;
  auto set = nlohmann::json::parse(json.out);
  EXPECT_EQ(set["keyword"], "快递");
  ASSERT_EQ(set["matches"].size(), 2u);
  EXPECT_EQ(set["matches"][0]["title"], "快递 物流");
  EXPECT_EQ(set["matches"][1]["title"], "评价快递物流问题");
  EXPECT_EQ(json.out.rfind("{\"keyword\":\"快递\",\"matches\":[{\"title\":", 0), 0u);

  // The listed title does not contain the word, so matching is not limited to titles; one result
  // reads "1 match".
  RunResult lines = Run({"search", "capslock"});
  EXPECT_EQ(lines.exitCode, 0);
  EXPECT_EQ(lines.out.rfind("1 match for 'capslock'\n划词匹配是什么\n", 0), 0u) << lines.out;

  // A word with an apostrophe is searched as plain text: exit 0 and an empty match list.
  RunResult none = Run({"search", "it's", "--json"});
  EXPECT_EQ(none.exitCode, 0);
  EXPECT_EQ(none.out, "{\"keyword\":\"it's\",\"matches\":[]}\n");
}

TEST_F(CliTest, StatsListsTheMostUsedPhrasesAndWithUnusedTheRest) {
  MakeLibrary();
  {
    velquo::PhraseStore store;
    ASSERT_TRUE(store.Open(dataDir_));
    // Uses by day number: phrase 16 three times today, phrase 4 once 28 days back, phrase 9 five
    // times 31 days back. The default 30-day window therefore holds 16 and 4, and 33 days puts 9
    // first with 5.
    const std::int64_t today = velquo::KeyboardSearch::Today();
    ASSERT_TRUE(velquo::testing::RecordUses(
        store, {{16, today, 3}, {4, today - 28, 1}, {9, today - 31, 5}}));
  }
  const std::string mostUsed = "most used in the last 30 days:\n";
  // A top line is uses, category, title and id, separated by tabs; an unused line leaves out the
  // count.
  const std::string first = "3\t使用教程\t划词匹配是什么\t16\n";
  const std::string second = "1\t话术示例\t快递 物流\t4\n";
  const std::string notUsed = "not used in the last 30 days:\n话术示例\t修改价格后\t3\n";
  struct Case {
    std::vector<std::string> args;
    std::string out;  // its start
    std::ptrdiff_t lines;
  } cases[] = {
      {{"stats"}, mostUsed + first + second, 3},
      {{"stats", "--top", "1"}, mostUsed + first, 2},
      {{"stats", "--days=33", "--top", "2"},
       "most used in the last 33 days:\n5\t话术示例\t催付\t9\n" + first,
       3},
      // Left out of the top is not unused: 15 phrases, the one used 31 days ago among them.
      {{"stats", "--unused", "--top", "1"}, mostUsed + first + notUsed, 2 + 1 + 15},
      {{"stats", "--top", "1", "--json"},
       "{\"days\":30,\"top\":[{\"id\":16,\"title\":\"划词匹配是什么\",\"category\":\"使用教程\","
       "\"uses\":3}]}\n",
       1},
  };
  // Only the start of the output is compared; the newline count catches lines added or missing
  // after it.
  for (const Case& c : cases) {
    RunResult result = Run(c.args);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out.rfind(c.out, 0), 0u) << result.out;
    EXPECT_EQ(std::count(result.out.begin(), result.out.end(), '\n'), c.lines) << result.out;
  }

  RunResult json = Run({"stats", "--json", "--unused"});
  ASSERT_EQ(json.exitCode, 0) << json.err;
  // The JSON form lists all 15 unused phrases beside the top two, each unused entry with uses 0.
  auto stats = nlohmann::json::parse(json.out);
  EXPECT_EQ(stats["top"].size(), 2u);
  ASSERT_EQ(stats["unused"].size(), 15u);
  EXPECT_EQ(
      stats["unused"][0],
      nlohmann::json::parse(R"({"id":3,"title":"修改价格后","category":"话术示例","uses":0})"));
}

// Each case is rejected from the arguments alone, including a word one character over the 1000
// limit and a far longer one, with exit 2 and its message fragment on stderr.
TEST_F(CliTest, UsageErrorsExitWithTwo) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"frobnicate"}, "unknown subcommand 'frobnicate'"},
      {{"list", "--colour"}, "unknown option '--colour'"},
      {{"list", "a", "b"}, "usage: velquo list [CATEGORY]"},
      {{"search"}, "usage: velquo search WORD"},
      {{"search", "   "}, "not blank"},
      {{"search", std::string(1001, 'x')}, "the search word is too long (at most 1000 characters)"},
      {{"search", std::string(131000, '%')}, "too long"},
      {{"list", "--data-dir"}, "--data-dir needs a directory"},
      {{"--json"}, "need a subcommand"},
      {{"--mode", "append"}, "need a subcommand"},
      {{"import", "x.xlsx", "--mode", "bogus"}, "--mode overwrite or --mode append"},
      {{"stats", "--days", "0"}, "--days needs a whole number of at least 1"},
      {{"stats", "--top", "3x"}, "--top needs a whole number of at least 1"},
      {{"stats", "--top"}, "--top needs a value"},
      {{"stats", "week"}, "usage: velquo stats [--days N] [--top N] [--unused]"},
      {{"stats", "--url", "postgresql://h/db"},
       "option --url goes with velquo team, not with stats"},
      {{"list", "--unused"}, "option --unused goes with velquo stats, velquo team, not with list"},
  };
  for (const Case& c : cases) {
    RunResult result = Run(c.args);
    EXPECT_EQ(result.exitCode, 2) << c.message;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_FALSE(fs::exists(dataDir_)) << c.message;  // a usage error touches nothing
  }
}

TEST_F(CliTest, HelpAndVersion) {
  RunResult version = Run({"--version"});
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.out, "velquo 1.0.0.1\n");
  RunResult help = Run({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  for (const char* text : {"velquo list [CATEGORY]", "velquo search WORD",
                           "velquo stats [--days N]", "--data-dir DIR", "--json", "--version"}) {
    EXPECT_NE(help.out.find(text), std::string::npos) << text;
  }
  EXPECT_FALSE(fs::exists(dataDir_));  // neither touches the data directory
}

TEST_F(CliTest, DataDirOptionOverridesTheEnvironment) {
  const fs::path other = root_.path() / "other";
  MakeLibrary(other);
  // --data-dir wins over VELQUO_DATA_DIR, which still names dataDir_, and that directory must stay
  // uncreated.
  RunResult result = Run({"list", "--data-dir", other.string()});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out.rfind("1\t话术示例", 0), 0u) << result.out;
  EXPECT_FALSE(fs::exists(dataDir_));
}

TEST_F(CliTest, ReadCommandsNeitherCreateNorRepairALibrary) {
  const fs::path workbook = root_.path() / "out.xlsx";
  const std::vector<std::vector<std::string>> reads = {
      {"list"}, {"list", "1"}, {"search", "亲"}, {"stats"}, {"export", workbook.string()}};
  // Each read refused for a missing or broken library exits 1 and prints nothing, and export
  // leaves no workbook.
  const auto expectRefused = [&](const std::string& message) {
    for (const auto& args : reads) {
      RunResult result = Run(args);
      EXPECT_EQ(result.exitCode, 1) << args[0] << ": " << result.out;
      EXPECT_EQ(result.out, "");
      EXPECT_NE(result.err.find(message), std::string::npos) << args[0] << ": " << result.err;
    }
    EXPECT_FALSE(fs::exists(workbook));
  };

  // Without the directory its absence is reported and it is not created; once it exists but is
  // empty, the missing data file is reported and nothing is written into the directory.
  expectRefused("数据目录不存在：" + dataDir_.string());
  EXPECT_FALSE(fs::exists(dataDir_));
  fs::create_directories(dataDir_);
  expectRefused("数据文件不存在：" + (dataDir_ / "data").string());
  EXPECT_TRUE(fs::is_empty(dataDir_));

  // A lost table or column is damage to report, not a table to create and seed anew.
  struct Damage {
    std::string sql;
    std::string message;
  } damages[] = {
      {"DROP TABLE class", "数据文件已损坏，缺少表 class"},
      {"DROP TABLE huashu", "数据文件已损坏，缺少表 huashu"},
      {"DROP TABLE applist", "数据文件已损坏，缺少表 applist"},
      {"ALTER TABLE huashu DROP COLUMN content", "数据文件已损坏，表 huashu 缺少列 content"},
      {"ALTER TABLE huashu RENAME COLUMN class TO category", "表 huashu 缺少列 class"},
  };
  // Each damage starts from a freshly seeded file, and its bytes are compared before and after to
  // show no read repairs or reseeds it; a renamed column counts as the old one missing.
  for (const Damage& damage : damages) {
    fs::remove(dataDir_ / "data");
    MakeLibrary();
    RawDb(dataDir_ / "data").Exec(damage.sql);
    const std::string before = ReadFile(dataDir_ / "data");
    expectRefused(damage.message);
    EXPECT_EQ(ReadFile(dataDir_ / "data"), before) << damage.sql;
  }
}

TEST_F(CliTest, UnreadableDataFileFailsWithOneAndStaysUntouched) {
  fs::create_directories(dataDir_);
  const std::string notes = "not a database\n";
  { std::ofstream(dataDir_ / "data", std::ios::binary) << notes; }
  // A text file where the database should be gives one exact stderr line for each read command,
  // and the file stays byte for byte.
  for (auto args : {std::vector<std::string>{"list"}, {"search", "x", "--json"}, {"stats"}}) {
    RunResult result = Run(args);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, "数据文件无法打开：" + (dataDir_ / "data").string() + "\n");
    EXPECT_EQ(result.out, "");
  }
  EXPECT_EQ(ReadFile(dataDir_ / "data"), notes);
}

TEST_F(CliTest, AReadThatFailsPartWayFailsTheCommandAndWritesNothing) {
  // Rows before the damaged page read, so each command fails part way; none may print what it read
  // before, and export must not replace the existing workbook.
  MakeDamagedLibrary();
  const fs::path workbook = root_.path() / "good.xlsx";
  { std::ofstream(workbook, std::ios::binary) << "an earlier export"; }

  for (auto args : {std::vector<std::string>{"list", "1"},
                    {"list", "1", "--json"},
                    {"search", "亲"},
                    {"stats", "--unused"},
                    {"export", workbook.string()}}) {
    RunResult result = Run(args);
    EXPECT_EQ(result.exitCode, 1) << args[0] << ": " << result.out;
    EXPECT_EQ(result.out, "");
    // The underlying database error text reaches stderr.
    EXPECT_NE(result.err.find("database disk image is malformed"), std::string::npos) << result.err;
  }
  EXPECT_EQ(ReadFile(workbook), "an earlier export");
}

TEST_F(CliTest, ATableWithoutAColumnTheListNamesFails) {
  fs::create_directories(dataDir_);
  {
    RawDb db(dataDir_ / "data");
    // A hand-made schema whose huashu table lacks the class column; list must fail naming that
    // column.
    db.Exec("CREATE TABLE class (id INTEGER PRIMARY KEY, title TEXT)");
    db.Exec("CREATE TABLE huashu (id INTEGER PRIMARY KEY, title TEXT, content TEXT, file TEXT)");
    db.Exec("CREATE TABLE applist (id INTEGER PRIMARY KEY, name, path, cmd, follow)");
    db.Exec("INSERT INTO class (title) VALUES ('a')");
    db.Exec("INSERT INTO huashu (title) VALUES ('b')");
  }
  RunResult result = Run({"list"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_NE(result.err.find("表 huashu 缺少列 class"), std::string::npos) << result.err;
}

TEST_F(CliTest, ALibraryHeldByAnotherProgramPastTheTimeoutIsReportedAsLocked) {
  MakeLibrary();
  // other keeps an exclusive transaction open through the run, so the program waits out its
  // timeout and must report the lock, not the unopenable-file message.
  RawDb other(dataDir_ / "data");
  other.Exec("BEGIN EXCLUSIVE");
  RunResult result = Run({"list"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_NE(result.err.find("locked"), std::string::npos) << result.err;
  EXPECT_EQ(result.err.find("无法打开"), std::string::npos) << result.err;
  other.Exec("COMMIT");
}

TEST_F(CliTest, OutputThatCannotBeWrittenFailsTheCommand) {
  MakeLibrary();
  for (const char* command : {"list", "--version", "--help"}) {
    std::string err;
    velquo::testing::RunOptions options;
    options.env = {{"DISPLAY", std::nullopt}, {"VELQUO_DATA_DIR", dataDir_.string()}};
    options.err = &err;
    // Writes to /dev/full fail for lack of space, so even --version and --help, which need no
    // library, must notice the failed write and exit 1.
    const int code = velquo::testing::RunProgram(
        {"sh", "-c", std::string("exec \"$0\" ") + command + " > /dev/full", VELQUO_BINARY},
        nullptr, options);
    EXPECT_EQ(code, 1) << command;
    EXPECT_NE(err.find("cannot write the output"), std::string::npos) << err;
  }
}

class CliWriteTest : public CliTest {
 protected:
  // A workbook of the 17 phrases a new library holds.
  void SetUp() override {
    // The workbook comes from a separate source library, so dataDir_ stays absent until a test
    // creates it.
    MakeLibrary(root_.path() / "source");
    RunResult exported =
        Run({"export", workbook_.string(), "--data-dir", (root_.path() / "source").string()});
    ASSERT_EQ(exported.exitCode, 0) << exported.err;
  }

  // Counts rows straight from the data file through RawDb rather than through the program.
  int Phrases() { return std::stoi(RawDb(dataDir_ / "data").Value("select count(*) from huashu")); }

  fs::path workbook_ = root_.path() / "library.xlsx";
};

TEST_F(CliWriteTest, ACommittedImportOrExportExitsZeroWhenItsSummaryIsLost) {
  // A script that retries a failed import would otherwise import twice.
  MakeLibrary();
  // Each pass appends the workbook's 17 phrases: 17 seeded becomes 34, then 51, and the export
  // file is named by that count.
  int phrases = Phrases();
  // /dev/full makes writes fail and >&- closes standard output, so either way the summary cannot
  // be printed.
  for (const char* redirect : {"> /dev/full", ">&-"}) {
    RunResult imported =
        RunRedirected({"import", workbook_.string(), "--mode", "append"}, redirect);
    EXPECT_EQ(imported.exitCode, 0) << redirect;
    // The summary goes to stderr instead, and the exit stays 0 because the import has been
    // committed.
    EXPECT_NE(imported.err.find("summary could not be written"), std::string::npos) << imported.err;
    EXPECT_NE(imported.err.find("imported 17 phrases from " + workbook_.string()),
              std::string::npos)
        << imported.err;
    EXPECT_EQ(Phrases(), phrases += 17) << redirect;

    const fs::path out = root_.path() / ("out" + std::to_string(phrases) + ".xlsx");
    RunResult exported = RunRedirected({"export", out.string()}, redirect);
    EXPECT_EQ(exported.exitCode, 0) << redirect;
    EXPECT_NE(exported.err.find("exported " + std::to_string(phrases) + " phrases"),
              std::string::npos)
        << exported.err;
    EXPECT_TRUE(fs::exists(out));
  }
  // What is asked for as output still fails when it cannot be written.
  EXPECT_EQ(RunRedirected({"search", "亲"}, "> /dev/full").exitCode, 1);
}

TEST_F(CliWriteTest, AFailedImportLeavesNoLibraryAndNoDirectoryBehind) {
  const fs::path fresh = root_.path() / "new" / "deeper";
  // The data directory is nested two levels under a path that does not exist; the failed import
  // must not leave even new behind.
  RunResult missing = Run({"import", (root_.path() / "missing.xlsx").string(), "--mode", "append",
                           "--data-dir", fresh.string()});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_FALSE(fs::exists(root_.path() / "new"));

  fs::create_directories(dataDir_);
  // A directory passed as the workbook fails the import.
  RunResult bad = Run({"import", dataDir_.string(), "--mode", "overwrite"});
  EXPECT_EQ(bad.exitCode, 1);
  EXPECT_TRUE(fs::is_empty(dataDir_));  // kept, as it was there before: empty

  // A good import into the same missing path creates both directories and the data file.
  RunResult good =
      Run({"import", workbook_.string(), "--mode", "append", "--data-dir", fresh.string()});
  EXPECT_EQ(good.exitCode, 0) << good.err;
  EXPECT_TRUE(fs::exists(fresh / "data"));
}

TEST_F(CliWriteTest, ImportSaysWhatStandsAtAPathThatIsNoFile) {
  MakeLibrary();
  struct Case {
    std::string path;
    std::string message;
  } cases[] = {
      {root_.path().string(), "这是文件夹，不是工作簿文件：" + root_.path().string()},
      {"/dev/null", "这是设备，不是工作簿文件：/dev/null"},
      {(root_.path() / "missing.xlsx").string(), "文件不存在："},
  };
  // Each path that is no regular file gets its own message, and the library keeps its 17 phrases.
  for (const Case& c : cases) {
    RunResult result = Run({"import", c.path, "--mode", "overwrite"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    EXPECT_EQ(Phrases(), 17);
  }
}

TEST_F(CliWriteTest, AnAppendImportOntoALibraryThatFailsTheQuickCheckIsRefused) {
  MakeDamagedLibrary();
  const std::string before = ReadFile(dataDir_ / "data");
  // An append onto a library failing the integrity check is refused before any write, so the
  // file's bytes stay the same.
  RunResult result = Run({"import", workbook_.string(), "--mode", "append"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.err.find("数据文件已损坏，完整性检查未通过"), std::string::npos) << result.err;
  EXPECT_EQ(ReadFile(dataDir_ / "data"), before);
}

TEST_F(CliWriteTest, AWriterHoldingTheLibraryIsReportedAsLocked) {
  MakeLibrary();
  RawDb other(dataDir_ / "data");
  // BEGIN IMMEDIATE takes the write lock; the import must report the lock in its plain message
  // without the Sql语句 text, and after the commit the library still holds 17 phrases.
  other.Exec("BEGIN IMMEDIATE");
  RunResult result = Run({"import", workbook_.string(), "--mode", "append"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.err.find("数据文件正被其他程序使用（locked）"), std::string::npos) << result.err;
  EXPECT_EQ(result.err.find("Sql语句"), std::string::npos) << result.err;
  other.Exec("COMMIT");
  EXPECT_EQ(Phrases(), 17);
}

}  // namespace
