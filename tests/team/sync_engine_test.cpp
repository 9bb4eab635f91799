/*
 * Tests the background SyncEngine and one-shot sync sessions through TeamDesk, where each desk is
 * its own local library joined to the fixture's team database under one role. SetUp pushes a
 * single phrase as eddie, so every desk starts with kPhrase in "Granted". Desk syncs each new desk
 * once, so tests begin from the server's state. Edits go through the desktop store, and assertions
 * read both the local tables (huashu, class, team_use) and the server's velquo schema through an
 * owner connection. The tests cover propagation between running engines, catch-up after a stop,
 * offline queueing, use counting, the conflict rules and the merging of duplicate categories.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/team_tables.h"
#include "support/wait_until.h"
#include "tests/sync/team_fixture.h"
#include "tests/team/team_desk.h"

namespace velquo::testing {
namespace {

using namespace std::chrono_literals;

// Desktops joined to a fresh team (see TeamTest) holding phrase kPhrase in "Granted".
class TeamSyncTest : public TeamTest {
 protected:
  // Index given to PhraseOp and Uuid; Phrase() turns it into the uuid that desks look up.
  static constexpr int kPhrase = 100;

  void SetUp() override {
    TeamTest::SetUp();
    // An ASSERT in SetUp ends the test, so no test runs without the seed phrase on the server.
    ASSERT_EQ(Push("eddie", PhraseOp(9100, kPhrase, kGranted, "greeting")).status,
              TeamPushAnswer::Status::Applied);
  }
  std::unique_ptr<TeamDesk> Desk(const std::string& role) {
    auto desk = std::make_unique<TeamDesk>(cluster_.Url(db_, role));
    std::string error;
    // EXPECT rather than ASSERT, so a failed first sync still returns the desk and the test's own
    // checks report the outcome.
    EXPECT_TRUE(desk->Sync(&error)) << error;
    return desk;
  }
  // Edits the team phrase `uuid` on `desk` as the desktop's editor would.
  static bool Edit(TeamDesk& desk, const std::string& uuid, const std::string& title,
                   const std::string& content) {
    // Reads the phrase's current class so the same id can be passed for both category arguments
    // and the edit does not move the phrase.
    const int classId =
        std::stoi(desk.Value("select class from huashu where uuid = '" + uuid + "'"));
    return desk.store().UpdatePhrase(desk.PhraseId(uuid), title, content, "", classId, classId);
  }
  std::string ServerValue(const std::string& sql) {
    std::unique_ptr<PgConnection> owner = Connect("postgres");
    PgResult r = owner->Exec(sql);
    EXPECT_TRUE(r.ok()) << r.error().message;
    // Returns an empty string unless the query yields exactly one row.
    return r.Rows() == 1 ? r.Text(0, 0) : std::string();
  }
  std::string Phrase() const { return Uuid(kPhrase); }
};

TEST_F(TeamSyncTest, EditsReachTheOtherDeskAndAClosedDeskCatchesUpWhenStarted) {
  auto a = Desk("eddie");
  auto b = Desk("agnes");
  a->StartEngine();
  b->StartEngine();
  // Both engines must be online before editing, or the first edit would only be queued.
  ASSERT_TRUE(WaitUntil([&] { return a->LastStatus().online && b->LastStatus().online; }, 10s));

  ASSERT_TRUE(Edit(*a, Phrase(), "greeting", "edited on A"));
  // Wake makes the engine send now instead of waiting for its next heartbeat.
  a->Wake();
  ASSERT_TRUE(WaitUntil([&] { return b->PhraseText(Phrase()) == "greeting|edited on A"; }, 10s));

  // With B stopped, its text must stay at "edited on A" while A sends all twenty edits; on restart
  // B has to pull the last one.
  b->StopEngine();
  for (int i = 1; i <= 20; ++i) {
    ASSERT_TRUE(Edit(*a, Phrase(), "greeting", "change " + std::to_string(i)));
    a->Wake();
  }
  // Waiting() at 0 means A's outbox has emptied, so all twenty edits have been sent.
  ASSERT_TRUE(WaitUntil([&] { return a->Waiting() == 0; }, 10s));
  EXPECT_EQ(b->PhraseText(Phrase()), "greeting|edited on A");
  b->StartEngine();
  ASSERT_TRUE(WaitUntil([&] { return b->PhraseText(Phrase()) == "greeting|change 20"; }, 10s));
  // lastRev can trail the text update, so this waits until it matches the server counter.
  EXPECT_TRUE(WaitUntil(
      [&] {
        return b->State().lastRev ==
               std::stoll(ServerValue("select revision from velquo.revision_counter"));
      },
      10s));
}

TEST_F(TeamSyncTest, EditsMadeOfflineWaitThenArriveOnceWhenTheServerIsBack) {
  auto a = Desk("eddie");
  auto b = Desk("agnes");
  a->StartEngine();
  b->StartEngine();
  ASSERT_TRUE(WaitUntil([&] { return a->LastStatus().online && b->LastStatus().online; }, 10s));

  // Refusing new connections and ending the existing backends cuts both engines off until
  // connections are allowed again.
  ASSERT_TRUE(cluster_.Sql("postgres", "ALTER DATABASE " + db_ + " ALLOW_CONNECTIONS false"));
  ASSERT_TRUE(cluster_.Sql("postgres",
                           "SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                           "WHERE datname = '" +
                               db_ + "'"));
  ASSERT_TRUE(WaitUntil([&] { return !a->LastStatus().online; }, 10s));

  const int granted = a->CategoryId(Uuid(kGranted));
  // Each phrase added offline must be findable locally at once, even though it cannot be sent.
  for (int i = 0; i < 50; ++i) {
    const std::string title = "offline " + std::to_string(i);
    ASSERT_TRUE(a->store().AddPhrase(title, "typed while offline", "", granted));
    a->Wake();
    EXPECT_EQ(a->store().SearchPhrases(title).Count(), 1) << title;
  }
  // One outbox entry per added phrase, so the count reaches 50.
  ASSERT_TRUE(WaitUntil([&] { return a->LastStatus().waiting == 50; }, 10s));
  EXPECT_FALSE(a->LastStatus().online);
  // The status line shown to the user must include the pending count of 50.
  EXPECT_NE(StatusLine(a->LastStatus()).find("50 条修改待发送"), std::string::npos);

  ASSERT_TRUE(cluster_.Sql("postgres", "ALTER DATABASE " + db_ + " ALLOW_CONNECTIONS true"));
  // Once connections return, A flushes, B receives all 50 phrases, and the server holds 50 phrases
  // with 50 history rows, so no retry stored an edit twice.
  ASSERT_TRUE(WaitUntil([&] { return a->Waiting() == 0; }, 15s));
  ASSERT_TRUE(WaitUntil(
      [&] { return b->Value("select count(*) from huashu where title like 'offline %'") == "50"; },
      15s));
  EXPECT_EQ(ServerValue("select count(*) from velquo.phrases where title like 'offline %'"), "50");
  EXPECT_EQ(ServerValue("select count(*) from velquo.history where new_values->>'title' "
                        "like 'offline %'"),
            "50");
}

TEST_F(TeamSyncTest, UsesOfTeamPhrasesAreCountedOnTheServerOnce) {
  auto a = Desk("agnes");
  const int id = a->PhraseId(Phrase());
  // Two uses on day 20000 and one on day 20001 must become server rows "2,1" in day order.
  ASSERT_TRUE(a->store().RecordUse(id, 20000));
  ASSERT_TRUE(a->store().RecordUse(id, 20000));
  ASSERT_TRUE(a->store().RecordUse(id, 20001));
  std::string error;
  ASSERT_TRUE(a->Sync(&error)) << error;
  // The second sync must not resend the uses, and the local team_use table must be empty
  // afterwards.
  ASSERT_TRUE(a->Sync(&error)) << error;
  EXPECT_EQ(ServerValue("select string_agg(uses::text, ',' order by day) from velquo.usage "
                        "where agent = 'agnes'"),
            "2,1");
  EXPECT_EQ(a->Value("select count(*) from team_use"), "0");
}

// The conflict table, each desk exchanging when the test says (as `velquo team sync`).
TEST_F(TeamSyncTest, ConflictsEndWithNothingLost) {
  // Both desks sync as eddie, so the conflicts below come from the same member's two libraries.
  auto a = Desk("eddie");
  auto b = Desk("eddie");
  const std::string p = Phrase();

  // The same field on both: the first to reach the server wins, the other keeps a copy.
  ASSERT_TRUE(Edit(*a, p, "greeting", "from A"));
  ASSERT_TRUE(Edit(*b, p, "greeting", "from B"));
  // A reaches the server first, so B's sync reports a conflict on "greeting", takes A's text,
  // keeps its own text as a copy and leaves nothing queued.
  ASSERT_TRUE(a->Sync());
  SessionNews news;
  ASSERT_TRUE(b->Sync(nullptr, &news));
  EXPECT_EQ(news.conflicts, std::vector<std::string>{"greeting"});
  EXPECT_EQ(b->PhraseText(p), "greeting|from A");
  EXPECT_EQ(b->ConflictCopies(), std::vector<std::string>{"greeting|from B"});
  EXPECT_EQ(b->Waiting(), 0);

  // Different fields: both stay.
  ASSERT_TRUE(Edit(*a, p, "greeting from A", "from A"));
  ASSERT_TRUE(Edit(*b, p, "greeting", "content from B"));
  ASSERT_TRUE(a->Sync());
  ASSERT_TRUE(b->Sync());
  ASSERT_TRUE(a->Sync());
  EXPECT_EQ(a->PhraseText(p), "greeting from A|content from B");
  EXPECT_EQ(b->PhraseText(p), "greeting from A|content from B");

  // A delete loses to an edit, whichever reaches the server first.
  ASSERT_TRUE(a->store().DeletePhrase(a->PhraseId(p)));
  ASSERT_TRUE(Edit(*b, p, "greeting", "kept by B"));
  ASSERT_TRUE(a->Sync());
  ASSERT_TRUE(b->Sync());
  ASSERT_TRUE(a->Sync());
  EXPECT_EQ(a->PhraseText(p), "greeting|kept by B");
  EXPECT_EQ(b->PhraseText(p), "greeting|kept by B");

  // In the reverse order B's delete is refused, and the server row stays undeleted.
  ASSERT_TRUE(Edit(*a, p, "greeting", "kept by A"));
  ASSERT_TRUE(b->store().DeletePhrase(b->PhraseId(p)));
  ASSERT_TRUE(a->Sync());
  ASSERT_TRUE(b->Sync());
  EXPECT_EQ(b->PhraseText(p), "greeting|kept by A");
  EXPECT_EQ(ServerValue("select deleted::text from velquo.phrases where uuid = '" + p + "'"),
            "false");

  // A grant revoked while B was offline: the server refuses, B keeps its version as a copy.
  ASSERT_TRUE(Edit(*b, p, "greeting", "after the grant went"));
  // Removing eddie's grant directly in the team database makes the server refuse B's edit, so B
  // falls back to the server text and keeps its own text as a conflict copy.
  ASSERT_TRUE(cluster_.Sql(db_, "DELETE FROM velquo.grants WHERE member = 'eddie'"));
  ASSERT_TRUE(b->Sync(nullptr, &news));
  EXPECT_EQ(b->PhraseText(p), "greeting|kept by A");
  EXPECT_EQ(b->ConflictCopies().back(), "greeting|after the grant went");
  EXPECT_EQ(b->Waiting(), 0);
}

// Two desks for ada each create a category named "Refunds" locally before either syncs.
TEST_F(TeamSyncTest, TheSameNewCategoryMadeOfflineTwiceEndsAsOne) {
  auto c = Desk("ada");
  auto d = Desk("ada");
  const auto make = [](TeamDesk& desk, const std::string& phrase) {
    std::string refusal;
    int id = 0;
    EXPECT_TRUE(desk.store().WithConnection(
        [&](SqlRunner& sql) {
          // AddTeamCategory returns 0 on refusal, with the reason in `refusal`; any other value is
          // the new local id used for the phrase.
          return (id = team_tables::AddTeamCategory(sql, "Refunds", &refusal)) != 0;
        },
        true))
        << refusal;
    EXPECT_TRUE(desk.store().AddPhrase(phrase, "text", "", id));
  };
  make(*c, "from C");
  make(*d, "from D");
  ASSERT_TRUE(c->Sync());
  SessionNews news;
  // D syncs second and reports that its "Refunds" was folded into the one C had already sent.
  ASSERT_TRUE(d->Sync(nullptr, &news));
  EXPECT_EQ(news.folded, std::vector<std::string>{"Refunds"});
  // C syncs again to pull D's phrase, after which the server and both desks hold one "Refunds"
  // category containing both phrases.
  ASSERT_TRUE(c->Sync());
  EXPECT_EQ(ServerValue("select count(*) from velquo.categories where title = 'Refunds'"), "1");
  for (TeamDesk* desk : {c.get(), d.get()}) {
    EXPECT_EQ(desk->Value("select count(*) from class where title = 'Refunds'"), "1");
    EXPECT_EQ(desk->Value("select group_concat(h.title, ',') from (select h.title from "
                          "huashu h join class k on k.id = h.class where k.title = "
                          "'Refunds' order by h.title) h"),
              "from C,from D");
  }
}

}  // namespace
}  // namespace velquo::testing
