#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/file_bytes.h"
#include "support/raw_db.h"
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
    const std::string dataDir = envDataDir.empty() ? dataDir_.string() : envDataDir;
    args.insert(args.begin(), VELQUO_BINARY);
    RunResult result;
    velquo::testing::RunOptions options;
    options.env = {
        {"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}, {"VELQUO_DATA_DIR", dataDir}};
    options.err = &result.err;
    result.exitCode = velquo::testing::RunProgram(args, &result.out, options);
    return result;
  }

  velquo::testing::TempDir root_;
  fs::path dataDir_ = root_.path() / "data-dir";
};

TEST_F(CliTest, ListCategoriesAsJsonAndLines) {
  RunResult json = Run({"list", "--json"});
  EXPECT_EQ(json.exitCode, 0) << json.err;
  EXPECT_EQ(json.out,
            "{\"categories\":[{\"id\":1,\"title\":\"话术示例\",\"phrases\":9},"
            "{\"id\":2,\"title\":\"使用教程\",\"phrases\":8}]}\n");
  EXPECT_TRUE(fs::exists(dataDir_ / "data"));

  RunResult lines = Run({"list"});
  EXPECT_EQ(lines.exitCode, 0);
  EXPECT_EQ(lines.out, "1\t话术示例\t9 phrases\n2\t使用教程\t8 phrases\n");
}

TEST_F(CliTest, ListOneCategoryByTitleOrId) {
  RunResult byTitle = Run({"list", "使用教程", "--json"});
  ASSERT_EQ(byTitle.exitCode, 0) << byTitle.err;
  auto phrases = nlohmann::ordered_json::parse(byTitle.out);
  ASSERT_EQ(phrases.size(), 8u);
  EXPECT_EQ(phrases[0]["id"], 10);
  EXPECT_EQ(phrases[0]["title"], "软件有什么用？");
  EXPECT_EQ(phrases[0]["file"], "");
  EXPECT_EQ(phrases[7]["content"],
            "点右上角三条杠，进入应用设置，数据管理，可导入导出表格数据，方便编辑话术。");
  EXPECT_EQ(phrases[0].begin().key(), "id");

  RunResult byId = Run({"--json", "list", "1"});
  auto first = nlohmann::json::parse(byId.out);
  ASSERT_EQ(first.size(), 9u);
  EXPECT_NE(first[3]["content"].get<std::string>().find("收到。\r\n江浙沪以外"), std::string::npos);

  RunResult lines = Run({"list", "1"});
  EXPECT_NE(lines.out.find("#4 快递 物流\n    江浙沪一般"), std::string::npos) << lines.out;

  RunResult missing = Run({"list", "没有这个"});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_EQ(missing.out, "");
  EXPECT_NE(missing.err.find("没有这个"), std::string::npos);
}

TEST_F(CliTest, SearchPrintsTheResultSetInTableOrder) {
  RunResult json = Run({"search", "  快递\r\n", "--json"});
  ASSERT_EQ(json.exitCode, 0) << json.err;
  auto set = nlohmann::json::parse(json.out);
  EXPECT_EQ(set["keyword"], "快递");
  ASSERT_EQ(set["matches"].size(), 2u);
  EXPECT_EQ(set["matches"][0]["title"], "快递 物流");
  EXPECT_EQ(set["matches"][1]["title"], "评价快递物流问题");
  EXPECT_EQ(json.out.rfind("{\"keyword\":\"快递\",\"matches\":[{\"title\":", 0), 0u);

  RunResult lines = Run({"search", "capslock"});
  EXPECT_EQ(lines.exitCode, 0);
  EXPECT_EQ(lines.out.rfind("1 match for 'capslock'\n划词匹配是什么\n", 0), 0u) << lines.out;

  RunResult none = Run({"search", "it's", "--json"});
  EXPECT_EQ(none.exitCode, 0);
  EXPECT_EQ(none.out, "{\"keyword\":\"it's\",\"matches\":[]}\n");
}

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
      {{"list", "--data-dir"}, "--data-dir needs a directory"},
      {{"--json"}, "need a subcommand"},
      {{"--mode", "append"}, "need a subcommand"},
      {{"import", "x.xlsx", "--mode", "bogus"}, "--mode overwrite or --mode append"},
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
  for (const char* text :
       {"velquo list [CATEGORY]", "velquo search WORD", "--data-dir DIR", "--json", "--version"}) {
    EXPECT_NE(help.out.find(text), std::string::npos) << text;
  }
  EXPECT_FALSE(fs::exists(dataDir_));  // neither touches the data directory
}

TEST_F(CliTest, DataDirOptionOverridesTheEnvironment) {
  const fs::path other = root_.path() / "other";
  RunResult result = Run({"list", "--data-dir", other.string()});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_TRUE(fs::exists(other / "data"));
  EXPECT_FALSE(fs::exists(dataDir_ / "data"));
}

TEST_F(CliTest, UnreadableDataFileFailsWithOneAndStaysUntouched) {
  fs::create_directories(dataDir_);
  const std::string notes = "not a database\n";
  { std::ofstream(dataDir_ / "data", std::ios::binary) << notes; }
  for (auto args : {std::vector<std::string>{"list"}, {"search", "x", "--json"}}) {
    RunResult result = Run(args);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, "数据文件无法打开：" + (dataDir_ / "data").string() + "\n");
    EXPECT_EQ(result.out, "");
  }
  EXPECT_EQ(ReadFile(dataDir_ / "data"), notes);
}

TEST_F(CliTest, AReadThatFailsPartWayFailsTheCommandAndWritesNothing) {
  ASSERT_EQ(Run({"list"}).exitCode, 0);
  {
    RawDb db(dataDir_ / "data");
    db.Exec("BEGIN");
    for (int i = 0; i < 300; ++i) {
      db.Exec("INSERT INTO huashu (title, content, class) VALUES ('t', '" + std::string(600, 'x') +
              "亲', 1)");
    }
    db.Exec("COMMIT");
  }
  velquo::testing::DamageTablePage(dataDir_ / "data", "huashu");
  const fs::path workbook = root_.path() / "good.xlsx";
  { std::ofstream(workbook, std::ios::binary) << "an earlier export"; }

  for (auto args : {std::vector<std::string>{"list", "1"},
                    {"list", "1", "--json"},
                    {"search", "亲"},
                    {"export", workbook.string()}}) {
    RunResult result = Run(args);
    EXPECT_EQ(result.exitCode, 1) << args[0] << ": " << result.out;
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find("database disk image is malformed"), std::string::npos) << result.err;
  }
  EXPECT_EQ(ReadFile(workbook), "an earlier export");
}

TEST_F(CliTest, ATableWithoutAColumnTheListNamesFails) {
  fs::create_directories(dataDir_);
  {
    RawDb db(dataDir_ / "data");
    db.Exec("CREATE TABLE class (id INTEGER PRIMARY KEY, title TEXT)");
    db.Exec("CREATE TABLE huashu (id INTEGER PRIMARY KEY, title TEXT, content TEXT, file TEXT)");
    db.Exec("INSERT INTO class (title) VALUES ('a')");
    db.Exec("INSERT INTO huashu (title) VALUES ('b')");
  }
  RunResult result = Run({"list"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_NE(result.err.find("no such column: class"), std::string::npos) << result.err;
}

TEST_F(CliTest, ALibraryHeldByAnotherProgramPastTheTimeoutIsReportedAsLocked) {
  ASSERT_EQ(Run({"list"}).exitCode, 0);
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
  for (const char* command : {"list", "--version", "--help"}) {
    std::string err;
    velquo::testing::RunOptions options;
    options.env = {{"DISPLAY", std::nullopt}, {"VELQUO_DATA_DIR", dataDir_.string()}};
    options.err = &err;
    const int code = velquo::testing::RunProgram(
        {"sh", "-c", std::string("exec \"$0\" ") + command + " > /dev/full", VELQUO_BINARY},
        nullptr, options);
    EXPECT_EQ(code, 1) << command;
    EXPECT_NE(err.find("cannot write the output"), std::string::npos) << err;
  }
}

}  // namespace
