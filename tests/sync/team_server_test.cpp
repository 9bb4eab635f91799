#include <nlohmann/json.hpp>

#include "sync/sha256.h"
#include "sync/team_schema.h"
#include "tests/sync/team_fixture.h"

namespace velquo::testing {
namespace {

using Status = TeamPushAnswer::Status;

TEST_F(TeamTest, ReplayedOperationGetsItsFirstAnswer) {
  std::unique_ptr<PgConnection> pg = Connect("ada");
  TeamServer server(*pg);
  const TeamPushAnswer first = server.Push(PhraseOp(1, 501, kGranted, "once"));
  ASSERT_EQ(first.status, Status::Applied) << first.reason;
  // The same op id again, even with other values: stored once, answered alike.
  const TeamPushAnswer replay = server.Push(PhraseOp(1, 501, kGranted, "twice"));
  EXPECT_EQ(replay.status, Status::Applied);
  EXPECT_EQ(replay.revision, first.revision);
  EXPECT_EQ(server.Pull(0).revision, first.revision);
  EXPECT_EQ(TitleOf("phrases", Uuid(501)), "once");
  EXPECT_EQ(server.History(Uuid(501)).entries.size(), 1u);

  // A refusal is an answer too: the same op id stays refused after the rights change.
  const TeamPushAnswer refused = Push("agnes", PhraseOp(2, 502, kGranted, "agent"));
  ASSERT_EQ(refused.status, Status::Refused);
  std::string error;
  ASSERT_TRUE(server.AddMember("agnes", TeamRole::Admin, &error)) << error;
  const TeamPushAnswer again = Push("agnes", PhraseOp(2, 502, kGranted, "agent"));
  EXPECT_EQ(again.status, Status::Refused);
  EXPECT_EQ(again.reason, refused.reason);
  EXPECT_EQ(TitleOf("phrases", Uuid(502)), "");

  // A batch replayed as a whole.
  const std::vector<TeamOperation> batch = {PhraseOp(3, 503, kGranted, "a"),
                                            PhraseOp(4, 504, kGranted, "b")};
  const TeamPushAnswer applied = server.PushBatch(batch);
  ASSERT_EQ(applied.status, Status::Applied);
  EXPECT_EQ(server.PushBatch(batch).revision, applied.revision);
  EXPECT_EQ(server.Pull(0).revision, applied.revision);
  // An operation id that is no UUID, or one used twice in a batch, is refused before anything.
  EXPECT_EQ(server.Push(PhraseOp(5, 505, kGranted, "x")).status, Status::Applied);
  TeamOperation bad = PhraseOp(6, 506, kGranted, "bad id");
  bad.opId = "6";
  EXPECT_EQ(server.Push(bad).status, Status::Refused);
  EXPECT_EQ(
      server.PushBatch({PhraseOp(7, 507, kGranted, "a"), PhraseOp(7, 508, kGranted, "b")}).status,
      Status::Refused);
  EXPECT_EQ(TitleOf("phrases", Uuid(507)), "");
}

TEST_F(TeamTest, DeleteLeavesATombstoneUntilPurged) {
  std::unique_ptr<PgConnection> pg = Connect("ada");
  TeamServer server(*pg);
  ASSERT_EQ(server.Push(PhraseOp(1, 601, kGranted, "kept")).status, Status::Applied);
  ASSERT_EQ(server.Push(PhraseOp(2, 602, kGranted, "gone")).status, Status::Applied);
  const std::int64_t seen = server.Pull(0).revision;
  const TeamPushAnswer deleted = server.Push(DeleteOp(3, 602, false));
  ASSERT_EQ(deleted.status, Status::Applied) << deleted.reason;

  const TeamPull pull = server.Pull(seen);
  ASSERT_TRUE(pull.ok);
  EXPECT_FALSE(pull.full);
  ASSERT_EQ(pull.phrases.size(), 1u);
  EXPECT_EQ(pull.phrases[0].uuid, Uuid(602));
  EXPECT_TRUE(pull.phrases[0].stamp.deleted);
  EXPECT_EQ(pull.phrases[0].title, "gone");  // the values stay for history and restore

  // A delete of something the server never had is refused, not taken for done.
  EXPECT_EQ(server.Push(DeleteOp(4, 699, false)).status, Status::Refused);

  std::string error;
  ASSERT_TRUE(server.PurgeTombstones(deleted.revision + 1, &error)) << error;
  EXPECT_EQ(TitleOf("phrases", Uuid(602)), "");
  // A client that last saw a revision before the horizon gets the whole library.
  const TeamPull stale = server.Pull(seen);
  ASSERT_TRUE(stale.ok);
  EXPECT_TRUE(stale.full);
  EXPECT_EQ(stale.categories.size(), 2u);
  ASSERT_EQ(stale.phrases.size(), 1u);
  EXPECT_EQ(stale.phrases[0].title, "kept");
  EXPECT_FALSE(server.Pull(deleted.revision).full);
  // Only admins purge.
  std::unique_ptr<PgConnection> editor = Connect("eddie");
  EXPECT_FALSE(TeamServer(*editor).PurgeTombstones(deleted.revision + 1, &error));
}

TEST_F(TeamTest, HistoryKeepsEveryChangeAndRestoreWritesAnOldVersionAgain) {
  std::unique_ptr<PgConnection> pg = Connect("eddie");
  TeamServer server(*pg);
  const TeamPushAnswer v1 = server.Push(PhraseOp(1, 701, kGranted, "v1"));
  ASSERT_EQ(server.Push(PhraseOp(2, 701, kGranted, "v2")).status, Status::Applied);
  ASSERT_EQ(server.Push(DeleteOp(3, 701, false)).status, Status::Applied);

  const TeamPushAnswer restored = server.Restore(Uuid(701), v1.revision, Uuid(4));
  ASSERT_EQ(restored.status, Status::Applied) << restored.reason;
  EXPECT_EQ(TitleOf("phrases", Uuid(701)), "v1");

  const TeamHistory history = server.History(Uuid(701));
  ASSERT_TRUE(history.ok) << history.error;
  ASSERT_EQ(history.entries.size(), 4u);
  struct Expect {
    const char* oldTitle;
    const char* newTitle;
    bool deleted;
  };
  const Expect expected[] = {
      {nullptr, "v1", false}, {"v1", "v2", false}, {"v2", "v2", true}, {"v2", "v1", false}};
  for (std::size_t i = 0; i < 4; ++i) {
    const TeamHistoryEntry& e = history.entries[i];
    const nlohmann::json before = nlohmann::json::parse(e.oldValues);
    const nlohmann::json after = nlohmann::json::parse(e.newValues);
    SCOPED_TRACE(i);
    EXPECT_EQ(e.author, "eddie");
    EXPECT_EQ(e.table, "phrase");
    EXPECT_EQ(after["revision"], e.revision);
    if (expected[i].oldTitle == nullptr) {
      EXPECT_TRUE(before.is_null());
    } else {
      EXPECT_EQ(before["title"], expected[i].oldTitle);
    }
    EXPECT_EQ(after["title"], expected[i].newTitle);
    EXPECT_EQ(after["deleted"], expected[i].deleted);
  }
  EXPECT_EQ(history.entries.back().revision, restored.revision);
  // Restoring a version that never existed is refused.
  EXPECT_EQ(server.Restore(Uuid(701), 999, Uuid(5)).status, Status::Refused);
}

TEST_F(TeamTest, AttachmentsAreStoredOnceCappedAndChecked) {
  std::unique_ptr<PgConnection> pg = Connect("eddie");
  TeamServer server(*pg);
  const std::string bytes("PDF\0bytes\xff", 10);
  const TeamAttachmentUpload first = server.UploadAttachment("/home/eddie/price list.pdf", bytes);
  ASSERT_TRUE(first.ok) << first.error;
  EXPECT_EQ(first.attachment.sha256, Sha256Hex(bytes));
  EXPECT_EQ(first.attachment.name, "price list.pdf");
  EXPECT_EQ(first.attachment.size, 10);
  ASSERT_TRUE(server.UploadAttachment("copy.pdf", bytes).ok);
  PgResult count = Connect("postgres")->Exec("SELECT count(*) FROM velquo.attachments");
  EXPECT_EQ(count.Int(0, 0), 1);

  TeamOperation op = PhraseOp(1, 801, kGranted, "with file");
  op.phrase.attachments = {first.attachment};
  ASSERT_EQ(server.Push(op).status, Status::Applied);
  const TeamPull pull = server.Pull(0);
  ASSERT_EQ(pull.phrases.size(), 1u);
  EXPECT_EQ(pull.phrases[0].attachments, op.phrase.attachments);
  const TeamAttachmentBytes fetched = server.FetchAttachment(first.attachment.sha256);
  ASSERT_TRUE(fetched.ok) << fetched.error;
  EXPECT_EQ(fetched.bytes, bytes);

  // A phrase may not name bytes the server does not have.
  TeamOperation dangling = PhraseOp(2, 802, kGranted, "dangling");
  dangling.phrase.attachments = {{std::string(64, 'a'), "x.pdf", 1}};
  const TeamPushAnswer refused = server.Push(dangling);
  EXPECT_EQ(refused.status, Status::Refused);
  EXPECT_NE(refused.reason.find("not uploaded"), std::string::npos) << refused.reason;

  const TeamAttachmentUpload big = server.UploadAttachment(
      "video.mp4", std::string(static_cast<std::size_t>(TeamServer::kMaxAttachmentBytes) + 1, 'v'));
  EXPECT_FALSE(big.ok);
  EXPECT_NE(big.error.find("\"video.mp4\" is 20.1 MB: team attachments take at most 20 MB"),
            std::string::npos)
      << big.error;

  // Bytes damaged on the server are not handed out.
  ASSERT_TRUE(cluster_.Sql(db_,
                           "ALTER TABLE velquo.attachments DROP CONSTRAINT bytes_match_sha256; "
                           "UPDATE velquo.attachments SET bytes = '0123456789'"))
      << cluster_.Error();
  const TeamAttachmentBytes damaged = server.FetchAttachment(first.attachment.sha256);
  EXPECT_FALSE(damaged.ok);
  EXPECT_TRUE(damaged.bytes.empty());
  EXPECT_NE(damaged.error.find("do not match"), std::string::npos) << damaged.error;
  EXPECT_FALSE(server.FetchAttachment(std::string(64, 'b')).ok);
}

TEST_F(TeamTest, UsageBatchesCountOnceAndFeedTheStats) {
  std::unique_ptr<PgConnection> admin = Connect("ada");
  TeamServer server(*admin);
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(server.Push(PhraseOp(10 + i, 901 + i, kGranted, "p" + std::to_string(i))).status,
              Status::Applied);
  }
  PgResult today = admin->Exec("SELECT current_date - date '1970-01-01'");
  const std::int64_t day = today.Int(0, 0);
  std::unique_ptr<PgConnection> agent = Connect("agnes");
  TeamServer agnes(*agent);
  std::string error;
  const std::vector<TeamUsage> uses = {
      {Uuid(901), day, 2}, {Uuid(901), day, 1}, {Uuid(902), day - 1, 1}, {Uuid(902), day - 30, 50}};
  ASSERT_TRUE(agnes.RecordUsage(Uuid(1), uses, &error)) << error;
  ASSERT_TRUE(agnes.RecordUsage(Uuid(1), uses, &error)) << error;  // replayed: no change
  ASSERT_TRUE(server.RecordUsage(Uuid(2), {{Uuid(902), day, 1}}, &error)) << error;
  EXPECT_FALSE(agnes.RecordUsage(Uuid(3), {{"not-a-uuid", day, 1}}, &error));

  const TeamStats stats = agnes.Stats(7, 10, true);
  ASSERT_TRUE(stats.ok) << stats.error;
  ASSERT_EQ(stats.top.size(), 2u);
  EXPECT_EQ(stats.top[0].title, "p0");
  EXPECT_EQ(stats.top[0].uses, 3);
  EXPECT_EQ(stats.top[0].agents, 1);
  EXPECT_EQ(stats.top[1].uses, 2);
  EXPECT_EQ(stats.top[1].agents, 2);
  EXPECT_EQ(stats.top[1].categoryTitle, "Granted");
  ASSERT_EQ(stats.unused.size(), 1u);
  EXPECT_EQ(stats.unused[0].title, "p2");
  EXPECT_EQ(agnes.Stats(7, 1, false).top.size(), 1u);
  EXPECT_EQ(agnes.Stats(60, 10, false).top[0].uses, 52);
}

TEST_F(TeamTest, InitIsIdempotentAndANewerServerIsRefused) {
  ASSERT_EQ(Push("ada", PhraseOp(1, 951, kGranted, "kept")).status, Status::Applied);
  std::unique_ptr<PgConnection> owner = Connect("postgres");
  TeamServer server(*owner);
  const TeamInit again = server.Init();
  ASSERT_TRUE(again.ok) << again.error;
  EXPECT_EQ(again.fromVersion, kTeamSchemaVersion);
  EXPECT_EQ(TitleOf("phrases", Uuid(951)), "kept");

  std::unique_ptr<PgConnection> agent = Connect("agnes");
  const TeamCheck check = TeamServer(*agent).Check();
  ASSERT_TRUE(check.ok) << check.error.message;
  EXPECT_EQ(check.role, TeamRole::Agent);
  std::unique_ptr<PgConnection> editor = Connect("eddie");
  EXPECT_EQ(TeamServer(*editor).Check().grantedCategories,
            std::vector<std::string>{Uuid(kGranted)});
  std::unique_ptr<PgConnection> stranger = Connect("nora");
  const TeamCheck none = TeamServer(*stranger).Check();
  EXPECT_TRUE(none.ok);
  EXPECT_EQ(none.role, TeamRole::None);

  ASSERT_TRUE(cluster_.Sql(db_, "UPDATE velquo.schema_version SET version = 99"));
  const TeamCheck newer = TeamServer(*agent).Check();
  EXPECT_FALSE(newer.ok);
  EXPECT_NE(newer.error.message.find("newer than this Velquo"), std::string::npos);
  const TeamInit refused = server.Init();
  EXPECT_FALSE(refused.ok);
  EXPECT_NE(refused.error.find("newer"), std::string::npos);
}

TEST_F(TeamTest, OnlyAUtf8DatabaseTakesTheLibrary) {
  ASSERT_TRUE(
      cluster_.Sql("postgres", "CREATE DATABASE latin TEMPLATE template0 ENCODING 'SQL_ASCII'"))
      << cluster_.Error();
  PgConnection pg;
  PgError error;
  ASSERT_TRUE(pg.Open(cluster_.Url("latin"), &error)) << error.message;
  const TeamInit init = TeamServer(pg).Init();
  EXPECT_FALSE(init.ok);
  EXPECT_NE(init.error.find("needs a UTF8 database"), std::string::npos) << init.error;
}

TEST_F(TeamTest, ADatabaseWithoutTheLibrarySaysHowToCreateIt) {
  const std::string empty = cluster_.CreateDatabase();
  PgConnection pg;
  PgError error;
  ASSERT_TRUE(pg.Open(cluster_.Url(empty, "agnes"), &error)) << error.message;
  const TeamCheck check = TeamServer(pg).Check();
  EXPECT_FALSE(check.ok);
  EXPECT_NE(check.error.message.find("team admin init"), std::string::npos) << check.error.message;
  EXPECT_FALSE(TeamServer(pg).Pull(0).ok);
}

}  // namespace
}  // namespace velquo::testing
