#include "support/wait_until.h"
#include "tests/sync/team_fixture.h"

namespace velquo::testing {
namespace {

using namespace std::chrono_literals;

// Two writers at once: the second cannot take a revision until the first has committed, so a
// reader that saw revision N never later meets a row numbered N or below that it missed.
TEST_F(TeamTest, ConcurrentWritersCommitInRevisionOrder) {
  std::unique_ptr<PgConnection> first = Connect("ada");
  std::unique_ptr<PgConnection> second = Connect("ada");
  std::unique_ptr<PgConnection> reader = Connect("agnes");
  std::unique_ptr<PgConnection> listener = Connect("agnes");
  std::unique_ptr<PgConnection> owner = Connect("postgres");
  PgError error;
  ASSERT_TRUE(TeamServer(*listener).Listen(&error)) << error.message;
  const std::int64_t start = TeamServer(*reader).Pull(0).revision;

  ASSERT_TRUE(first->Exec("BEGIN").ok());
  PgResult taken = first->Exec(
      "INSERT INTO velquo.categories (uuid, title) VALUES ($1, 'first') RETURNING revision",
      {Uuid(301)});
  ASSERT_TRUE(taken.ok()) << taken.error().message;
  EXPECT_EQ(taken.Int(0, 0), start + 1);

  ASSERT_TRUE(second->Send(
      "INSERT INTO velquo.categories (uuid, title) VALUES ($1, 'second') RETURNING revision",
      {Uuid(302)}, &error))
      << error.message;
  // The second writer waits on the counter row's lock.
  ASSERT_TRUE(WaitUntil(
      [&] {
        PgResult w = owner->Exec(
            "SELECT count(*) FROM pg_stat_activity WHERE wait_event_type = 'Lock' "
            "AND datname = current_database()");
        return w.ok() && w.Int(0, 0) == 1;
      },
      10s));
  EXPECT_FALSE(second->AnswerReady());
  const TeamPull during = TeamServer(*reader).Pull(start);
  ASSERT_TRUE(during.ok) << during.error.message;
  EXPECT_EQ(during.revision, start);
  EXPECT_TRUE(during.categories.empty());

  ASSERT_TRUE(first->Exec("COMMIT").ok());
  PgResult second_taken = second->Finish();
  ASSERT_TRUE(second_taken.ok()) << second_taken.error().message;
  EXPECT_EQ(second_taken.Int(0, 0), start + 2);

  const TeamPull after = TeamServer(*reader).Pull(start);
  ASSERT_TRUE(after.ok) << after.error.message;
  EXPECT_EQ(after.revision, start + 2);
  ASSERT_EQ(after.categories.size(), 2u);
  EXPECT_EQ(after.categories[0].title, "first");
  EXPECT_EQ(after.categories[0].stamp.revision, start + 1);
  EXPECT_EQ(after.categories[1].stamp.revision, start + 2);

  // One notification per transaction, carrying only the revision, in commit order.
  std::vector<std::string> payloads;
  ASSERT_TRUE(WaitUntil(
      [&] {
        PgError e;
        listener->ConsumeInput(&e);
        for (const PgNotification& n : listener->DrainNotifications()) {
          payloads.push_back(n.payload);
        }
        return payloads.size() >= 2;
      },
      10s));
  EXPECT_EQ(payloads,
            (std::vector<std::string>{std::to_string(start + 1), std::to_string(start + 2)}));
}

TEST_F(TeamTest, OneTransactionIsOneRevision) {
  std::unique_ptr<PgConnection> pg = Connect("ada");
  TeamServer server(*pg);
  const std::int64_t start = server.Pull(0).revision;
  std::vector<TeamOperation> batch;
  for (int i = 0; i < 5; ++i) batch.push_back(PhraseOp(400 + i, 410 + i, kGranted, "row"));
  const TeamPushAnswer answer = server.PushBatch(batch);
  ASSERT_EQ(answer.status, TeamPushAnswer::Status::Applied) << answer.reason;
  EXPECT_EQ(answer.revision, start + 1);
  const TeamPull pull = server.Pull(start);
  ASSERT_EQ(pull.phrases.size(), 5u);
  for (const TeamPhrase& p : pull.phrases) EXPECT_EQ(p.stamp.revision, start + 1);
  EXPECT_EQ(pull.phrases[0].stamp.author, "ada");

  // A batch with one refused operation stores none of them.
  std::unique_ptr<PgConnection> editor = Connect("eddie");
  const TeamPushAnswer refused = TeamServer(*editor).PushBatch(
      {PhraseOp(420, 421, kGranted, "fine"), PhraseOp(422, 423, kOther, "not granted")});
  EXPECT_EQ(refused.status, TeamPushAnswer::Status::Refused);
  EXPECT_EQ(TitleOf("phrases", Uuid(421)), "");
  EXPECT_EQ(server.Pull(start + 1).revision, start + 1);
}

}  // namespace
}  // namespace velquo::testing
