#include "tests/sync/team_fixture.h"

#include <cstdio>

namespace velquo::testing {

std::string Uuid(int n) {
  char text[40];
  std::snprintf(text, sizeof text, "00000000-0000-0000-0000-%012d", n);
  return text;
}

void TeamTest::SetUp() {
  ASSERT_TRUE(cluster_.ok()) << cluster_.Error();
  // Roles belong to the whole cluster: made once for the program.
  static const bool roles = cluster_.Sql("postgres",
                                         "CREATE ROLE ada LOGIN; CREATE ROLE eddie LOGIN; "
                                         "CREATE ROLE agnes LOGIN; CREATE ROLE nora LOGIN");
  ASSERT_TRUE(roles) << cluster_.Error();
  // The team is made once, then each test works on a copy of it.
  static std::string base;
  if (base.empty()) {
    db_ = cluster_.CreateDatabase();
    ASSERT_FALSE(db_.empty()) << cluster_.Error();
    MakeTeam();
    if (HasFatalFailure()) return;
    base = db_;
  }
  db_ = cluster_.CreateDatabase(base);
  ASSERT_FALSE(db_.empty()) << cluster_.Error();
}

void TeamTest::MakeTeam() {
  std::unique_ptr<PgConnection> owner = Connect("postgres");
  TeamServer server(*owner);
  const TeamInit init = server.Init();
  ASSERT_TRUE(init.ok) << init.error;
  std::string error;
  ASSERT_TRUE(server.AddMember("ada", TeamRole::Admin, &error)) << error;
  ASSERT_TRUE(server.AddMember("eddie", TeamRole::Editor, &error)) << error;
  ASSERT_TRUE(server.AddMember("agnes", TeamRole::Agent, &error)) << error;
  ASSERT_EQ(Push("ada", CategoryOp(9001, kGranted, "Granted")).status,
            TeamPushAnswer::Status::Applied);
  ASSERT_EQ(Push("ada", CategoryOp(9002, kOther, "Other")).status, TeamPushAnswer::Status::Applied);
  ASSERT_TRUE(server.Grant("eddie", "Granted", &error)) << error;
}

std::unique_ptr<PgConnection> TeamTest::Connect(const std::string& role) {
  auto pg = std::make_unique<PgConnection>();
  PgError error;
  EXPECT_TRUE(pg->Open(cluster_.Url(db_, role), &error)) << error.message;
  return pg;
}

PgConnection& TeamTest::Owner() {
  if (!owner_) owner_ = Connect("postgres");
  return *owner_;
}

std::string TeamTest::TitleOf(const std::string& table, const std::string& uuid) {
  PgResult r = Owner().Exec("SELECT title FROM velquo." + table + " WHERE uuid = $1", {uuid});
  EXPECT_TRUE(r.ok()) << r.error().message;
  return r.Rows() == 1 ? r.Text(0, 0) : std::string();
}

TeamPushAnswer TeamTest::Push(const std::string& role, const TeamOperation& op) {
  std::unique_ptr<PgConnection> pg = Connect(role);
  return TeamServer(*pg).Push(op);
}

TeamOperation TeamTest::PhraseOp(int opId, int uuid, int category, const std::string& title) {
  TeamOperation op;
  op.opId = Uuid(opId);
  op.kind = TeamOperation::Kind::UpsertPhrase;
  op.phrase.uuid = Uuid(uuid);
  op.phrase.categoryUuid = Uuid(category);
  op.phrase.title = title;
  op.phrase.content = title + " text";
  return op;
}

TeamOperation TeamTest::CategoryOp(int opId, int uuid, const std::string& title) {
  TeamOperation op;
  op.opId = Uuid(opId);
  op.kind = TeamOperation::Kind::UpsertCategory;
  op.category.uuid = Uuid(uuid);
  op.category.title = title;
  return op;
}

TeamOperation TeamTest::DeleteOp(int opId, int uuid, bool category) {
  TeamOperation op;
  op.opId = Uuid(opId);
  op.kind = category ? TeamOperation::Kind::DeleteCategory : TeamOperation::Kind::DeletePhrase;
  op.category.uuid = Uuid(uuid);
  op.phrase.uuid = Uuid(uuid);
  return op;
}

}  // namespace velquo::testing
