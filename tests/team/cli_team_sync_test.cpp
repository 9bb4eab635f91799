/*
 * Runs the velquo binary as a child process against the team database that TeamTest sets up, and
 * checks exit codes, stderr and JSON output. Velquo puts the binary and a --data-dir in front of
 * every command, so each TempDir acts as a separate desktop library. Status and ServerRevision
 * read the client's view and the server's view so the two can be compared. One test goes through
 * join, status, sync and leave, with the failures around them. The other imports a workbook with
 * --team, first as agnes and then as ada.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "store/phrase_store.h"
#include "support/run_program.h"
#include "support/temp_dir.h"
#include "tests/sync/team_fixture.h"

namespace velquo::testing {
namespace {

// Result of one run: exit code, captured stdout and captured stderr; code stays -1 until
// RunProgram returns.
struct Ran {
  int code = -1;
  std::string out;
  std::string err;
};

// velquo team join, status, sync, leave and import --team as a script runs them.
class CliTeamSyncTest : public TeamTest {
 protected:
  Ran Velquo(std::vector<std::string> args, const TempDir& dir) {
    // Global options must come before the subcommand, so every call targets the library in `dir`.
    args.insert(args.begin(), {VELQUO_BINARY, "--data-dir", dir.path().string()});
    Ran ran;
    RunOptions options;
    options.env = {{"DISPLAY", std::nullopt}};
    options.err = &ran.err;
    // RunProgram's return value is taken as the exit code, and stdout is captured into ran.out.
    ran.code = RunProgram(args, &ran.out, options);
    return ran;
  }
  nlohmann::json Status(const TempDir& dir) {
    const Ran ran = Velquo({"team", "status", "--json"}, dir);
    EXPECT_EQ(ran.code, 0) << ran.err;
    // nlohmann::json::parse throws on output that is not JSON, which fails the calling test.
    return nlohmann::json::parse(ran.out);
  }
  std::int64_t ServerRevision() {
    std::unique_ptr<PgConnection> owner = Connect("postgres");
    // The owner connection reads row 0, column 0 of the single-row counter, which holds the
    // server's current revision.
    return owner->Exec("select revision from velquo.revision_counter").Int(0, 0);
  }
  // A workbook of the sample phrases, written by `velquo export`.
  std::string SampleWorkbook() {
    // A library must exist in samples_ before `export` runs there, so the store is started first.
    PhraseStore seeded;
    EXPECT_TRUE(seeded.StartUp(samples_.path()));
    const std::string file = (samples_.path() / "samples.xlsx").string();
    const Ran ran = Velquo({"export", file}, samples_);
    EXPECT_EQ(ran.code, 0) << ran.err;
    return file;
  }

  // Kept separate from the per-test desktop directories, so the exporting library is never the
  // joined one.
  TempDir samples_;
};

TEST_F(CliTeamSyncTest, JoinStatusSyncAndLeave) {
  TempDir dir;
  EXPECT_FALSE(Status(dir)["joined"].get<bool>());
  // The URL has an unclosed bracket, so the join must fail with exit code 1 and a message.
  Ran ran = Velquo({"team", "join", "postgresql://[bad"}, dir);
  EXPECT_EQ(ran.code, 1);
  EXPECT_FALSE(ran.err.empty());

  ran = Velquo({"team", "join", cluster_.Url(db_, "agnes")}, dir);
  ASSERT_EQ(ran.code, 0) << ran.err;
  nlohmann::json status = Status(dir);
  EXPECT_TRUE(status["joined"].get<bool>());
  // A fresh join is already at the server's revision with an empty outbox, and its library shows
  // the team's "Granted" category.
  EXPECT_EQ(status["role"], "agent");
  EXPECT_EQ(status["revision"], ServerRevision());
  EXPECT_EQ(status["waiting"], 0);
  ran = Velquo({"list", "--json"}, dir);
  EXPECT_NE(ran.out.find("\"Granted\""), std::string::npos) << ran.out;

  // The joined team's server is the one the script commands reach without --url.
  ran = Velquo({"team", "stats", "--json"}, dir);
  EXPECT_EQ(ran.code, 0) << ran.err;

  // Joining again while joined is refused rather than switching teams.
  ran = Velquo({"team", "join", cluster_.Url(db_, "ada")}, dir);
  EXPECT_EQ(ran.code, 1);
  EXPECT_NE(ran.err.find("leave it first"), std::string::npos) << ran.err;

  // A change pushed by another member moves the server revision, which `team sync` then reports.
  ASSERT_EQ(Push("ada", CategoryOp(9003, 3, "Later")).status, TeamPushAnswer::Status::Applied);
  ran = Velquo({"team", "sync", "--json"}, dir);
  ASSERT_EQ(ran.code, 0) << ran.err;
  EXPECT_EQ(nlohmann::json::parse(ran.out)["revision"], ServerRevision());

  ran = Velquo({"team", "leave"}, dir);
  ASSERT_EQ(ran.code, 0) << ran.err;
  // Leaving removes the team's categories from the library; after that, sync exits 1 and stats
  // exits 2.
  EXPECT_FALSE(Status(dir)["joined"].get<bool>());
  ran = Velquo({"list", "--json"}, dir);
  EXPECT_EQ(ran.out.find("\"Granted\""), std::string::npos) << ran.out;
  EXPECT_EQ(Velquo({"team", "sync"}, dir).code, 1);
  EXPECT_EQ(Velquo({"team", "stats"}, dir).code, 2);
}

TEST_F(CliTeamSyncTest, ATeamImportIsOneRevisionOrNothing) {
  const std::string workbook = SampleWorkbook();
  TempDir agent;
  ASSERT_EQ(Velquo({"team", "join", cluster_.Url(db_, "agnes")}, agent).code, 0);
  const std::int64_t before = ServerRevision();
  // The refused import must leave the server revision where it was.
  Ran ran = Velquo({"import", workbook, "--team", "Imported"}, agent);
  EXPECT_EQ(ran.code, 1);
  EXPECT_NE(ran.err.find("nothing changed"), std::string::npos) << ran.err;
  EXPECT_EQ(ServerRevision(), before);

  TempDir admin;
  ASSERT_EQ(Velquo({"team", "join", cluster_.Url(db_, "ada")}, admin).code, 0);
  ran = Velquo({"import", workbook, "--team", "Imported", "--json"}, admin);
  ASSERT_EQ(ran.code, 0) << ran.err;
  const nlohmann::json done = nlohmann::json::parse(ran.out);
  // The whole workbook lands as one revision, whatever its phrase count.
  EXPECT_EQ(ServerRevision(), before + 1);
  EXPECT_EQ(done["revision"], before + 1);
  const int phrases = done["phrases"].get<int>();
  EXPECT_GT(phrases, 0);
  ran = Velquo({"list", "Imported", "--json"}, admin);
  ASSERT_EQ(ran.code, 0) << ran.err;
  // The imported category must hold exactly as many phrases as the import reported.
  EXPECT_EQ(nlohmann::json::parse(ran.out).size(), static_cast<std::size_t>(phrases));
  // --mode append with --team is rejected with exit code 2.
  EXPECT_EQ(Velquo({"import", workbook, "--team", "X", "--mode", "append"}, admin).code, 2);
}

}  // namespace
}  // namespace velquo::testing
