#include <array>

#include "tests/sync/team_fixture.h"

namespace velquo::testing {
namespace {

using Status = TeamPushAnswer::Status;

// Who may do what, checked against the server itself: for every role, each change is either
// stored or refused with the row left as it was.
class TeamRightsTest : public TeamTest, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    TeamTest::SetUp();
    if (HasFatalFailure()) return;
    for (const auto& [id, category, title] :
         {std::tuple{101, kGranted, "in grant"}, std::tuple{102, kGranted, "to delete"},
          std::tuple{103, kOther, "outside grant"}, std::tuple{104, kGranted, "to move"}}) {
      ASSERT_EQ(Push("ada", PhraseOp(8000 + id, id, category, title)).status, Status::Applied);
    }
    ASSERT_EQ(Push("ada", CategoryOp(8201, 201, "to rename")).status, Status::Applied);
    ASSERT_EQ(Push("ada", CategoryOp(8202, 202, "to drop")).status, Status::Applied);
  }

  // "title" or "title (deleted)" or "" when the row is not there, and the phrase's category.
  std::string StateOf(bool category, int uuid) {
    PgResult r = Owner().Exec(category ? "SELECT title, deleted, '' FROM velquo.categories "
                                         "WHERE uuid = $1"
                                       : "SELECT title, deleted, category FROM velquo.phrases "
                                         "WHERE uuid = $1",
                              {Uuid(uuid)});
    EXPECT_TRUE(r.ok()) << r.error().message;
    if (r.Rows() != 1) return "";
    return r.Text(0, 0) + (r.Bool(0, 1) ? " (deleted)" : "") +
           (r.Text(0, 2).empty() ? "" : " in " + r.Text(0, 2).substr(24));
  }
};

constexpr const char* kRoles[] = {"ada", "eddie", "agnes", "nora"};

struct Change {
  const char* what;
  TeamOperation op;
  bool category;
  int uuid;
  std::array<bool, 4> allowed;  // ada (admin), eddie (editor), agnes (agent), nora (none)
};

TEST_P(TeamRightsTest, ChangesAreStoredOnlyWithTheRight) {
  const int who = GetParam();
  const std::string role = kRoles[who];
  TeamOperation move = PhraseOp(5, 104, kOther, "to move");
  const Change changes[] = {
      {"new phrase in a granted category",
       PhraseOp(1, 111, kGranted, "new"),
       false,
       111,
       {true, true, false, false}},
      {"edit in a granted category",
       PhraseOp(2, 101, kGranted, "edited"),
       false,
       101,
       {true, true, false, false}},
      {"edit outside the grant",
       PhraseOp(3, 103, kOther, "edited"),
       false,
       103,
       {true, false, false, false}},
      {"new phrase outside the grant",
       PhraseOp(4, 112, kOther, "new"),
       false,
       112,
       {true, false, false, false}},
      {"move out of the grant", move, false, 104, {true, false, false, false}},
      {"delete in a granted category",
       DeleteOp(6, 102, false),
       false,
       102,
       {true, true, false, false}},
      {"new category", CategoryOp(7, 211, "new"), true, 211, {true, false, false, false}},
      {"rename a category", CategoryOp(8, 201, "renamed"), true, 201, {true, false, false, false}},
      {"delete a category", DeleteOp(9, 202, true), true, 202, {true, false, false, false}},
  };
  std::unique_ptr<PgConnection> pg = Connect(role);
  TeamServer server(*pg);
  for (const Change& c : changes) {
    SCOPED_TRACE(role + ": " + c.what);
    const std::string before = StateOf(c.category, c.uuid);
    const TeamPushAnswer answer = server.Push(c.op);
    if (c.allowed[who]) {
      EXPECT_EQ(answer.status, Status::Applied) << answer.reason;
      EXPECT_GT(answer.revision, 0);
      EXPECT_NE(StateOf(c.category, c.uuid), before);
    } else {
      EXPECT_EQ(answer.status, Status::Refused) << answer.reason;
      EXPECT_FALSE(answer.reason.empty());
      EXPECT_EQ(StateOf(c.category, c.uuid), before);
    }
  }
}

TEST_P(TeamRightsTest, ReadsUploadsUsageAndAdministration) {
  const int who = GetParam();
  const std::string role = kRoles[who];
  std::unique_ptr<PgConnection> pg = Connect(role);
  TeamServer server(*pg);
  std::string error;
  struct Right {
    const char* what;
    bool done;
    std::array<bool, 4> allowed;
  };
  const TeamPull pull = server.Pull(0);
  const TeamCheck check = server.Check();
  const Right rights[] = {
      {"pull the library", pull.ok && pull.phrases.size() == 4, {true, true, true, false}},
      {"see its role", check.ok && check.role != TeamRole::None, {true, true, true, false}},

      {"upload an attachment",
       server.UploadAttachment("a.txt", role).ok,
       {true, true, false, false}},
      {"count its own uses",
       server.RecordUsage(Uuid(700 + who), {{Uuid(101), 20000, 2}}, &error),
       {true, true, true, false}},
      {"add a member",
       server.AddMember("nora", TeamRole::Agent, &error),
       {true, false, false, false}},
      {"grant a category", server.Grant("eddie", "Other", &error), {true, false, false, false}},
      {"read the history",
       server.History(Uuid(101)).entries.size() == 1,
       {true, true, true, false}},
  };
  for (const Right& r : rights) {
    EXPECT_EQ(r.done, r.allowed[who]) << role << ": " << r.what;
  }
  if (!pull.ok) {
    EXPECT_NE(pull.error.message.find("not a member"), std::string::npos);
  }
  // Nobody deletes rows, not even an admin: a delete is a tombstone.
  PgResult deleted = pg->Exec("DELETE FROM velquo.phrases");
  EXPECT_EQ(deleted.error().sqlstate, kSqlStateInsufficientPrivilege) << role;
  // A forbidden plain UPDATE is no error: it changes no row.
  if (who >= 2) {
    PgResult updated = pg->Exec("UPDATE velquo.phrases SET title = 'x'");
    ASSERT_TRUE(updated.ok()) << updated.error().message;
    EXPECT_EQ(updated.Affected(), 0);
  }
  // An agent counts only its own uses.
  PgResult forged = pg->Exec(
      "INSERT INTO velquo.usage (day, phrase, agent, uses) VALUES (current_date, $1, 'someone', 5)",
      {Uuid(101)});
  EXPECT_EQ(forged.error().sqlstate, kSqlStateInsufficientPrivilege) << role;
}

INSTANTIATE_TEST_SUITE_P(Roles, TeamRightsTest, ::testing::Range(0, 4),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::string(kRoles[info.param]);
                         });

}  // namespace
}  // namespace velquo::testing
