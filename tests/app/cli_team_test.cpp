/*
 * Drives the team subcommands of the built binary the way a script would, through arguments, exit
 * codes, standard output and JSON, against one database server shared by the whole test run. The
 * fixture creates the login roles ed and ag once and gives every test a database of its own, so no
 * test sees another's team data. Run prepends the binary, unsets DISPLAY, points VELQUO_DATA_DIR
 * at a temporary directory and captures both output streams.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/pg_cluster.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace {

using velquo::testing::PgCluster;

struct RunResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// The team commands as a script runs them, against a throwaway server.
class CliTeamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(cluster_.ok()) << cluster_.Error();
    // A function-local static runs its initializer once per process, so only the first SetUp
    // creates the roles, which belong to the whole cluster rather than one database; later tests
    // reuse the stored result.
    static const bool roles =
        cluster_.Sql("postgres", "CREATE ROLE ed LOGIN; CREATE ROLE ag LOGIN");
    ASSERT_TRUE(roles) << cluster_.Error();
    // An empty name means the database could not be created, and the cluster's error explains why.
    db_ = cluster_.CreateDatabase();
    ASSERT_FALSE(db_.empty()) << cluster_.Error();
  }

  RunResult Run(std::vector<std::string> args) {
    args.insert(args.begin(), VELQUO_BINARY);
    RunResult result;
    velquo::testing::RunOptions options;
    options.env = {{"DISPLAY", std::nullopt}, {"VELQUO_DATA_DIR", dir_.path().string()}};
    options.err = &result.err;
    result.exitCode = velquo::testing::RunProgram(args, &result.out, options);
    return result;
  }
  // Builds a connection URL for this test's database as the given role; the default postgres role
  // runs the admin commands.
  std::string Url(const std::string& role = "postgres") { return cluster_.Url(db_, role); }

  // Every fixture instance refers to the same cluster object returned by SharedPgCluster.
  PgCluster& cluster_ = velquo::testing::SharedPgCluster();
  velquo::testing::TempDir dir_{"velquo-cli-team"};
  std::string db_;
};

TEST_F(CliTeamTest, AdminSetsUpTheTeamAndScriptsWorkOnIt) {
  RunResult r = Run({"team", "admin", "init", Url()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("created the team library"), std::string::npos) << r.out;
  // A second init succeeds and its JSON reports the same from_version and version.
  r = Run({"team", "admin", "init", Url(), "--json"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const nlohmann::json again = nlohmann::json::parse(r.out);
  EXPECT_EQ(again["from_version"], again["version"]);

  // Both spellings of the role option are exercised: a separate argument here and --role= on the
  // next line.
  ASSERT_EQ(Run({"team", "admin", "member", "add", Url(), "ed", "--role", "editor"}).exitCode, 0);
  ASSERT_EQ(Run({"team", "admin", "member", "add", Url(), "ag", "--role=agent"}).exitCode, 0);
  r = Run(
      {"team", "put", "Greetings", "hello", "Hello, how can I help?", "--url", Url(), "--json"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // The new phrase's uuid from the JSON addresses it from here on; passed to put, it makes put
  // change that phrase.
  const std::string uuid = nlohmann::json::parse(r.out)["uuid"];
  ASSERT_EQ(Run({"team", "admin", "grant", Url(), "ed", "Greetings"}).exitCode, 0);

  // The editor changes the phrase in its category; the agent may not.
  r = Run({"team", "put", "Greetings", "hello", "Hi!", uuid, "--url", Url("ed")});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  r = Run({"team", "put", "Greetings", "hello", "Yo", uuid, "--url", Url("ag")});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("refused"), std::string::npos) << r.err;
  EXPECT_TRUE(r.out.empty());
  // A new category needs an admin.
  EXPECT_EQ(Run({"team", "put", "Refunds", "r", "text", "--url", Url("ed")}).exitCode, 1);

  r = Run({"team", "history", uuid, "--url", Url("ag"), "--json"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // Two revisions: the admin's put and the editor's change, which records its author and the
  // content it replaced.
  const nlohmann::json history = nlohmann::json::parse(r.out)["history"];
  ASSERT_EQ(history.size(), 2u);
  EXPECT_EQ(history[1]["author"], "ed");
  EXPECT_EQ(history[1]["old"]["content"], "Hello, how can I help?");
  const int first = history[0]["revision"];

  // Restores by revision number and then deletes; history still answers for the deleted phrase and
  // marks it.
  r = Run({"team", "restore", uuid, "--rev", std::to_string(first), "--url", Url("ed")});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  r = Run({"team", "delete", uuid, "--url", Url("ed")});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  r = Run({"team", "history", uuid, "--url", Url("ag")});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("(deleted)"), std::string::npos) << r.out;

  // Nothing in this test records a use, so the top list comes back empty.
  r = Run({"team", "stats", "--unused", "--days", "7", "--url", Url("ag"), "--json"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const nlohmann::json stats = nlohmann::json::parse(r.out);
  EXPECT_TRUE(stats["top"].empty());
  EXPECT_TRUE(stats["unused"].empty());  // the only phrase is deleted
}

// Exit 2 marks errors found from the arguments alone, exit 1 failures found at run time, such as a
// role, category or phrase the database lacks or a URL that does not parse. For every case stderr
// must hold the expected fragment and must not contain the password from the malformed URL.
TEST_F(CliTeamTest, MistakesAreUsageErrorsOrClearFailures) {
  // The library is initialised first so the cases that exit 1 reach lookups in it.
  ASSERT_EQ(Run({"team", "admin", "init", Url()}).exitCode, 0);
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    const char* message;
  };
  const std::string url = Url();
  const Case cases[] = {
      {{"team"}, 2, "team commands are"},
      {{"team", "frobnicate"}, 2, "unknown team command"},
      {{"team", "history"}, 2, "usage: velquo team history"},
      {{"team", "stats"}, 2, "--url URL"},
      {{"team", "stats", "--days", "0", "--url", url}, 2, "--days needs a whole number"},
      {{"team", "restore", "00000000-0000-0000-0000-000000000001", "--url", url}, 2, "--rev"},
      {{"team", "put", "c", "t", "x", "not-a-uuid", "--url", url}, 2, "not a UUID"},
      {{"team", "admin", "member", "add", url, "ed"}, 2, "--role"},
      {{"team", "admin", "member", "add", url, "ghost", "--role", "agent"}, 1, "no role"},
      {{"team", "admin", "grant", url, "ag", "Nothing"}, 1, "no team category"},
      {{"list", "--url", url}, 2, "option --url goes with velquo team, not with list"},
      {{"team", "admin", "init", "postgresql://ada:s3cret@[::1"}, 1, "not valid"},
      {{"team", "history", "00000000-0000-0000-0000-000000000001", "--url", url},
       1,
       "no team category or phrase"},
  };
  for (const Case& c : cases) {
    const RunResult r = Run(c.args);
    std::string line;
    for (const std::string& a : c.args) line += a + " ";
    EXPECT_EQ(r.exitCode, c.exitCode) << line << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << line << r.err;
    EXPECT_EQ(r.err.find("s3cret"), std::string::npos) << r.err;
  }
}

}  // namespace
