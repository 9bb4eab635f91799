/*
 * Kills `velquo team sync` child processes with SIGKILL after a random delay, then runs the
 * command to completion, to show that a pull or an outbox flush interrupted anywhere leaves a
 * consistent library. The delays come from a generator seeded by the round number, so each run of
 * the test uses the same twenty delays. The first test seeds 1000 phrases as ada and, after every
 * kill, requires agnes's library to hold either no team phrases at lastRev 0 or all of them at the
 * server revision. The second test queues 200 local phrases as eddie and requires each one to be
 * stored exactly once after the kills and a final run.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "support/run_program.h"
#include "tests/sync/team_fixture.h"
#include "tests/team/team_desk.h"

namespace velquo::testing {
namespace {

// `velquo team sync` killed with SIGKILL at random moments, then run to its end: the library
// ends exactly as the server is, and every waiting edit is stored once.
class SyncKillTest : public TeamTest {
 protected:
  // Number of kill rounds in each test.
  static constexpr int kRounds = 20;

  std::vector<std::string> SyncCommand(const TeamDesk& desk) {
    return {VELQUO_BINARY, "--data-dir", desk.dir().string(), "team", "sync"};
  }
  void KillDuringSync(const TeamDesk& desk, int round) {
    // Seed = round * 7919 + 17, so round 0 seeds 17 and round 1 seeds 7936; the delay is 5 to 250
    // ms inclusive.
    std::mt19937 random(static_cast<unsigned>(round) * 7919u + 17u);
    const pid_t pid = StartProgram(SyncCommand(desk));
    // An ASSERT in this helper returns only from the helper; the calling test continues into its
    // own checks.
    ASSERT_GT(pid, 0);
    std::this_thread::sleep_for(
        std::chrono::milliseconds(std::uniform_int_distribution<int>(5, 250)(random)));
    // SIGKILL cannot be caught, so the sync gets no chance to finish or clean up; waitpid reaps it
    // so rounds never overlap.
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  std::string ServerValue(const std::string& sql) {
    std::unique_ptr<PgConnection> owner = Connect("postgres");
    PgResult r = owner->Exec(sql);
    EXPECT_TRUE(r.ok()) << r.error().message;
    return r.Rows() == 1 ? r.Text(0, 0) : std::string();
  }
  std::int64_t ServerRevision() {
    return std::stoll(ServerValue("select revision from velquo.revision_counter"));
  }
};

TEST_F(SyncKillTest, AKilledInitialPullLeavesAllOrNothingAndTheNextRunCompletesIt) {
  constexpr int kPhrases = 1000;
  std::vector<TeamOperation> operations;
  for (int i = 0; i < kPhrases; ++i) {
    operations.push_back(PhraseOp(20000 + i, 10000 + i, kGranted, "seed " + std::to_string(i)));
  }
  {
    std::unique_ptr<PgConnection> ada = Connect("ada");
    // All 1000 operations go in one batch; the block closes ada's connection before the desk
    // starts.
    ASSERT_EQ(TeamServer(*ada).PushBatch(operations).status, TeamPushAnswer::Status::Applied);
  }
  TeamDesk desk(cluster_.Url(db_, "agnes"));
  // Team phrases are the local rows that carry a uuid.
  const std::string teamPhrases = "select count(*) from huashu where uuid is not null";
  for (int round = 0; round < kRounds; ++round) {
    KillDuringSync(desk, round);
    const std::int64_t revision = desk.State().lastRev;
    const std::string count = desk.Value(teamPhrases);
    // lastRev 0 means no pull was committed, so there must be no team phrases; any other value
    // requires the full set at the server's revision.
    if (revision == 0) {
      EXPECT_EQ(count, "0") << "round " << round;
    } else {
      EXPECT_EQ(revision, ServerRevision()) << "round " << round;
      EXPECT_EQ(count, std::to_string(kPhrases)) << "round " << round;
    }
  }
  std::string err;
  // {{}, &err} gives no environment changes and captures stderr; the uninterrupted run must exit
  // 0.
  ASSERT_EQ(RunProgram(SyncCommand(desk), nullptr, {{}, &err}), 0) << err;
  EXPECT_EQ(desk.State().lastRev, ServerRevision());
  EXPECT_EQ(desk.Value(teamPhrases), std::to_string(kPhrases));
}

TEST_F(SyncKillTest, AKilledOutboxFlushStoresEveryEditExactlyOnce) {
  constexpr int kEdits = 200;
  TeamDesk desk(cluster_.Url(db_, "eddie"));
  std::string error;
  // The desk syncs first, so the phrases added after it are queued as team edits.
  ASSERT_TRUE(desk.Sync(&error)) << error;
  const int granted = desk.CategoryId(Uuid(kGranted));
  for (int i = 0; i < kEdits; ++i) {
    ASSERT_TRUE(desk.store().AddPhrase("flush " + std::to_string(i), "text", "", granted));
  }
  // Each added phrase is one waiting edit before any kill.
  ASSERT_EQ(desk.Waiting(), kEdits);
  for (int round = 0; round < kRounds; ++round) KillDuringSync(desk, round);
  std::string err;
  ASSERT_EQ(RunProgram(SyncCommand(desk), nullptr, {{}, &err}), 0) << err;

  EXPECT_EQ(desk.Waiting(), 0);
  EXPECT_EQ(ServerValue("select count(*) from velquo.phrases where title like 'flush %'"),
            std::to_string(kEdits));
  // The distinct titles and the total history rows must both be 200; an edit stored twice would
  // raise the total but not the distinct count.
  EXPECT_EQ(ServerValue("select count(distinct new_values->>'title') || '/' || count(*) from "
                        "velquo.history where new_values->>'title' like 'flush %'"),
            std::to_string(kEdits) + "/" + std::to_string(kEdits));
  EXPECT_EQ(desk.State().lastRev, ServerRevision());
  EXPECT_EQ(desk.Value("select count(*) from huashu where title like 'flush %'"),
            std::to_string(kEdits));
}

}  // namespace
}  // namespace velquo::testing
