/*
 * Exercises the team side of the desktop store: rows applied by ApplyPull, local edits of team
 * rows queued in the outbox with the revision they were based on, role limits, merging a pulled
 * change with a waiting edit, full pulls, folding duplicate categories, batches of phrase uses,
 * leaving a team, and opening an older library. Each TeamStoreTest starts from a fresh library
 * joined as "editor" with category "c" and phrase "p" pulled at revision 1. Results are read back
 * through the store's own calls or through a separate raw connection to the library's "data" file.
 * Category and PhraseRow build the TeamRow values that the pulls take in.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "store/phrase_store.h"
#include "store/team_outbox.h"
#include "store/team_tables.h"
#include "support/raw_db.h"
#include "support/temp_dir.h"
#include "sync/pull_apply.h"

namespace velquo {
namespace {

using testing::RawDb;
using testing::TempDir;

// rev defaults to 1, the same revision as the fixture's first pull.
TeamRow Category(const std::string& uuid, const std::string& title, std::int64_t rev = 1) {
  TeamRow row;
  row.kind = TeamRowKind::Category;
  row.uuid = uuid;
  row.title = title;
  row.rev = rev;
  return row;
}

// kind keeps TeamRow's default, which these tests use for phrases. category holds the category's
// uuid, not a local id.
TeamRow PhraseRow(const std::string& uuid, const std::string& category, const std::string& title,
                  const std::string& content, std::int64_t rev = 1) {
  TeamRow row;
  row.uuid = uuid;
  row.category = category;
  row.title = title;
  row.content = content;
  row.rev = rev;
  return row;
}

// A desktop library joined to a team as `role`, holding category "c" with phrase "p".
class TeamStoreTest : public ::testing::Test {
 protected:
  // Joining and setting the role come before the first pull, so every test starts with lastRev at
  // 1 and with "p" based on revision 1.
  void SetUp() override {
    ASSERT_TRUE(store_.StartUp(dir_.path()));
    SetRole("editor");
    Pull({Category("c", "Team replies"), PhraseRow("p", "c", "greeting", "hello")}, 1);
  }
  // Tests call this again to change the role. Join on a library that is already joined has to
  // succeed, or the assert stops the test.
  void SetRole(const std::string& role) {
    ASSERT_TRUE(store_.WithConnection(
        [&](SqlRunner& sql) {
          return team_outbox::Join(sql, "postgresql://team") && team_outbox::SetRole(sql, role);
        },
        true));
  }
  // With full false the rows are applied as changes only. With full true, team rows missing from
  // `rows` are removed, as AFullPull... shows.
  PullOutcome Pull(std::vector<TeamRow> rows, std::int64_t revision, bool full = false) {
    return ApplyPull(store_, dir_.path(), std::move(rows), revision, full);
  }
  // Expects the uuid to exist. std::stoi throws on the empty result of a query that finds no row.
  int LocalId(const std::string& uuid) {
    return std::stoi(raw().Value("select id from huashu where uuid = '" + uuid + "'"));
  }
  int TeamClassId() { return std::stoi(raw().Value("select id from class where uuid = 'c'")); }
  // Entries come back in the order they were queued, and the index checks in the tests rely on
  // that order.
  std::vector<OutboxEntry> Outbox() {
    std::vector<OutboxEntry> entries;
    store_.WithConnection(
        [&](SqlRunner& sql) {
          entries = team_outbox::Entries(sql).value();
          return true;
        },
        false);
    return entries;
  }
  TeamState State() {
    return team_outbox::StateOf(store_);
  }
  // Conflict copies are phrases in a category with this title and a null uuid, so that category is
  // private. Ordering by id puts the oldest copy first.
  std::vector<std::vector<std::string>> ConflictCopies() {
    return raw().Rows(
        "select h.title, h.content from huashu h join class c on c.id = h.class "
        "where c.title = '同步冲突' and c.uuid is null order by h.id");
  }
  // Opened on first use, after SetUp has already created the "data" file under the temp dir.
  RawDb& raw() {
    if (!raw_) raw_ = std::make_unique<RawDb>(dir_.path() / "data");
    return *raw_;
  }

  // dir_ is declared before store_ and raw_, so it is built first and destroyed last, after both
  // connections to its files are gone.
  TempDir dir_;
  PhraseStore store_;
  std::unique_ptr<RawDb> raw_;
};

// Trace: revision 1 holds "hello". Revision 5 replaces the content, so search finds only the new
// text. Revision 6 changes nothing. The revision 7 tombstone takes the phrase out of search.
// lastRev follows the latest pull.
TEST_F(TeamStoreTest, PulledRowsAreSearchedAndKeepTheRevision) {
  EXPECT_EQ(store_.SearchPhrases("hello").Count(), 1);
  EXPECT_EQ(State().lastRev, 1);
  ASSERT_TRUE(Pull({PhraseRow("p", "c", "greeting", "good morning", 5)}, 5).ok);
  store_.KeepSearchCopy();
  EXPECT_EQ(store_.SearchPhrases("hello").Count(), 0);
  EXPECT_EQ(store_.SearchPhrases("good morning").Count(), 1);
  ASSERT_TRUE(Pull({PhraseRow("p", "c", "greeting", "good morning", 6)}, 6).ok);
  // A tombstone is the same row with deleted set; its content does not matter here.
  TeamRow tombstone = PhraseRow("p", "c", "greeting", "", 7);
  tombstone.deleted = true;
  ASSERT_TRUE(Pull({tombstone}, 7).ok);
  EXPECT_EQ(store_.SearchPhrases("good morning").Count(), 0);
  EXPECT_EQ(State().lastRev, 7);
}

// Of the four edits, the add into the private "Mine" category is not queued, which leaves three
// entries. The update carries baseRev 1, the pulled revision. The add carries baseRev 0, a fresh
// uuid and category "c". The delete of "p" is a separate entry from the update, and each entry
// gets its own opId.
TEST_F(TeamStoreTest, LocalEditsOfTeamRowsWaitInTheOutboxPrivateOnesDoNot) {
  const int classId = TeamClassId();
  ASSERT_TRUE(store_.UpdatePhrase(LocalId("p"), "greeting", "hi there", "", classId, classId));
  ASSERT_TRUE(store_.AddPhrase("new", "new text", "", classId));
  ASSERT_TRUE(store_.AddPhrase("private", "mine", "", store_.FindOrAddCategory("Mine")));
  ASSERT_TRUE(store_.DeletePhrase(LocalId("p")));

  const std::vector<OutboxEntry> outbox = Outbox();
  ASSERT_EQ(outbox.size(), 3u);
  EXPECT_EQ(outbox[0].row.content, "hi there");
  EXPECT_EQ(outbox[0].baseRev, 1);
  EXPECT_EQ(outbox[1].row.title, "new");
  EXPECT_EQ(outbox[1].row.category, "c");
  EXPECT_EQ(outbox[1].baseRev, 0);
  EXPECT_FALSE(outbox[1].row.uuid.empty());
  EXPECT_TRUE(outbox[2].row.deleted);
  EXPECT_EQ(outbox[2].row.uuid, "p");
  EXPECT_NE(outbox[0].opId, outbox[1].opId);
  EXPECT_NE(outbox[1].opId, outbox[2].opId);
}

// As "agent", every change inside a team category fails, including renaming and deleting the
// category itself. The update reports a read-only reason in `error`. Nothing is queued and the
// stored row keeps "hello".
TEST_F(TeamStoreTest, AgentsCannotChangeTeamRowsAndNothingIsQueued) {
  SetRole("agent");
  const int classId = TeamClassId();
  std::string error;
  EXPECT_FALSE(store_.UpdatePhrase(LocalId("p"), "x", "y", "", classId, classId, &error));
  EXPECT_NE(error.find("只读"), std::string::npos) << error;
  EXPECT_FALSE(store_.AddPhrase("new", "text", "", classId));
  EXPECT_FALSE(store_.DeletePhrase(LocalId("p")));
  EXPECT_FALSE(store_.RenameCategory(classId, "renamed"));
  EXPECT_FALSE(store_.DeleteCategory(classId, classId));
  EXPECT_TRUE(Outbox().empty());
  EXPECT_EQ(raw().Value("select content from huashu where uuid = 'p'"), "hello");
  EXPECT_EQ(raw().Value("select count(*) from huashu where class = " + std::to_string(classId)),
            "1");
  // Private categories stay the agent's own.
  EXPECT_TRUE(store_.AddPhrase("private", "mine", "", store_.FindOrAddCategory("Mine")));
}

// Even an editor cannot move a team phrase into a private category. The row keeps its team class
// and nothing is queued.
TEST_F(TeamStoreTest, TeamPhrasesStayInTeamCategories) {
  const int mine = store_.FindOrAddCategory("Mine");
  EXPECT_FALSE(store_.UpdatePhrase(LocalId("p"), "greeting", "hello", "", mine, mine));
  EXPECT_EQ(raw().Value("select class from huashu where uuid = 'p'"),
            std::to_string(TeamClassId()));
  EXPECT_TRUE(Outbox().empty());
}

// The loop runs twice on the same fixture: once with the `invalid` text and once one byte over
// kMaxTeamFieldBytes. Each time the whole pull fails, so the fine row "q" is not stored either.
// Only "p" keeps a uuid, and lastRev stays at 1.
TEST_F(TeamStoreTest, BadPulledRowsLeaveTheLibraryUntouched) {
  const std::string invalid = std::string("bad \xC3\x28 text");
  const std::string huge(kMaxTeamFieldBytes + 1, 'x');
  for (const std::string& content : {invalid, huge}) {
    const PullOutcome outcome =
        Pull({PhraseRow("q", "c", "fine", "fine"), PhraseRow("r", "c", "title", content)}, 9);
    EXPECT_FALSE(outcome.ok);
    EXPECT_FALSE(outcome.error.empty());
    EXPECT_EQ(raw().Value("select count(*) from huashu where uuid is not null"), "1");
    EXPECT_EQ(State().lastRev, 1);
  }
}

// First half: both sides change the content. The server's value stays, the local value becomes a
// conflict copy, the phrase title is reported as a conflict, and the outbox is cleared.
TEST_F(TeamStoreTest, APulledChangeMergesWithAWaitingEdit) {
  const int classId = TeamClassId();
  // Both change the content: the server's stays, the agent's is kept as a copy.
  ASSERT_TRUE(store_.UpdatePhrase(LocalId("p"), "greeting", "mine", "", classId, classId));
  PullOutcome outcome = Pull({PhraseRow("p", "c", "greeting", "theirs", 2)}, 2);
  ASSERT_TRUE(outcome.ok) << outcome.error;
  EXPECT_EQ(outcome.conflicts, std::vector<std::string>{"greeting"});
  EXPECT_EQ(raw().Value("select content from huashu where uuid = 'p'"), "theirs");
  EXPECT_EQ(ConflictCopies(), (std::vector<std::vector<std::string>>{{"greeting", "mine"}}));
  EXPECT_TRUE(Outbox().empty());

  // Different fields: both kept, and the merged row waits to be sent on the new base.
  ASSERT_TRUE(store_.UpdatePhrase(LocalId("p"), "greeting!", "theirs", "", classId, classId));
  // Local changed the title and the server changed the content, so both are kept. The merged row
  // is queued again with baseRev 3, the revision of this pull.
  outcome = Pull({PhraseRow("p", "c", "greeting", "theirs, edited", 3)}, 3);
  ASSERT_TRUE(outcome.ok) << outcome.error;
  EXPECT_TRUE(outcome.conflicts.empty());
  EXPECT_EQ(raw().Value("select title || '|' || content from huashu where uuid = 'p'"),
            "greeting!|theirs, edited");
  const std::vector<OutboxEntry> outbox = Outbox();
  ASSERT_EQ(outbox.size(), 1u);
  EXPECT_EQ(outbox[0].row.title, "greeting!");
  EXPECT_EQ(outbox[0].row.content, "theirs, edited");
  EXPECT_EQ(outbox[0].baseRev, 3);
}

// The full pull at revision 3 lacks "p", so "p" is removed and "q" is added. The team phrase still
// waiting in the outbox survives, even though the server does not know it yet.
TEST_F(TeamStoreTest, AFullPullRemovesWhatTheTeamNoLongerHasButNotWaitingEdits) {
  const int classId = TeamClassId();
  ASSERT_TRUE(store_.AddPhrase("waiting", "typed offline", "", classId));
  ASSERT_TRUE(Pull({Category("c", "Team replies", 3), PhraseRow("q", "c", "other", "x", 3)}, 3,
                   /*full=*/true)
                  .ok);
  EXPECT_EQ(raw().Value("select count(*) from huashu where uuid = 'p'"), "0");
  EXPECT_EQ(raw().Value("select count(*) from huashu where title = 'waiting'"), "1");
  EXPECT_EQ(raw().Value("select count(*) from huashu where uuid = 'q'"), "1");
}

// As "admin", a team category "mine" is inserted and queued with rev 0, and a phrase is added to
// it. The pull then brings "theirs" with the same title. Folding reports the title once and leaves
// one "Refunds" category. The single outbox entry left is the phrase, now pointing at "theirs".
// The queued category entry is gone.
TEST_F(TeamStoreTest, ACategoryMadeTwiceOfflineFoldsIntoTheTeamsOne) {
  SetRole("admin");
  // Made here while offline: a team category of our own, with a phrase in it.
  ASSERT_TRUE(store_.WithConnection(
      [](SqlRunner& sql) {
        return sql.Exec("insert into class (title, uuid) values ('Refunds', 'mine')") &&
               team_tables::Queue(sql, Category("mine", "Refunds", 0));
      },
      true));
  const int mineId = std::stoi(raw().Value("select id from class where uuid = 'mine'"));
  ASSERT_TRUE(store_.AddPhrase("refund", "sorry", "", mineId));
  // Another desktop made the same title first.
  ASSERT_TRUE(Pull({Category("theirs", "Refunds", 2)}, 2).ok);

  std::vector<std::string> folded;
  ASSERT_TRUE(store_.WithConnection(
      [&](SqlRunner& sql) { return team_outbox::FoldDuplicateCategories(sql, &folded); }, true));
  EXPECT_EQ(folded, std::vector<std::string>{"Refunds"});
  EXPECT_EQ(raw().Value("select count(*) from class where title = 'Refunds'"), "1");
  const std::vector<OutboxEntry> outbox = Outbox();
  ASSERT_EQ(outbox.size(), 1u);
  EXPECT_EQ(outbox[0].row.title, "refund");
  EXPECT_EQ(outbox[0].row.category, "theirs");
}

// "p" is used twice and a private phrase once. The first batch holds only "p" with count 2.
TEST_F(TeamStoreTest, UsesOfTeamPhrasesGoInBatchesThatRepeatUntilConfirmed) {
  ASSERT_TRUE(store_.RecordUse(LocalId("p"), 100));
  ASSERT_TRUE(store_.RecordUse(LocalId("p"), 100));
  // Any private phrase will do. The query assumes StartUp left at least one row without a uuid.
  const int privatePhrase = std::stoi(raw().Value("select min(id) from huashu where uuid is null"));
  ASSERT_TRUE(store_.RecordUse(privatePhrase, 100));
  std::optional<TeamUseBatch> first;
  std::optional<TeamUseBatch> again;
  const auto take = [&](std::optional<TeamUseBatch>& batch) {
    return store_.WithConnection(
        [&](SqlRunner& sql) {
          batch = team_outbox::TakeUseBatch(sql);
          return true;
        },
        true);
  };
  ASSERT_TRUE(take(first));
  ASSERT_TRUE(first);
  ASSERT_EQ(first->uses.size(), 1u);
  EXPECT_EQ(first->uses[0].uuid, "p");
  EXPECT_EQ(first->uses[0].count, 2);
  // Unconfirmed (a lost answer): the same batch goes again, uses since wait for the next.
  ASSERT_TRUE(store_.RecordUse(LocalId("p"), 100));
  ASSERT_TRUE(take(again));
  ASSERT_TRUE(again);
  EXPECT_EQ(again->id, first->id);
  EXPECT_EQ(again->uses[0].count, 2);
  ASSERT_TRUE(store_.WithConnection(
      [&](SqlRunner& sql) { return team_outbox::DropUseBatch(sql, first->id); }, true));
  ASSERT_TRUE(take(again));
  ASSERT_TRUE(again);
  EXPECT_NE(again->id, first->id);
  EXPECT_EQ(again->uses[0].count, 1);
}

// Leaving turns the one unsent edit into a conflict copy (kept is 1), removes every row that has a
// uuid, and clears joined.
TEST_F(TeamStoreTest, LeavingKeepsWaitingEditsAsConflictCopies) {
  const int classId = TeamClassId();
  ASSERT_TRUE(store_.UpdatePhrase(LocalId("p"), "greeting", "unsent", "", classId, classId));
  int kept = 0;
  ASSERT_TRUE(
      store_.WithConnection([&](SqlRunner& sql) { return team_outbox::Leave(sql, &kept); }, true));
  EXPECT_EQ(kept, 1);
  EXPECT_EQ(raw().Value("select count(*) from huashu where uuid is not null"), "0");
  EXPECT_EQ(ConflictCopies(), (std::vector<std::vector<std::string>>{{"greeting", "unsent"}}));
  EXPECT_FALSE(State().joined);
}

// Builds the tables of an older library by hand, with no uuid columns. Opening in Write mode,
// joining and pulling must then work on that file without losing row 1.
TEST(TeamStoreUpgrade, AnOlderLibraryGainsTheTeamTablesAndKeepsItsRows) {
  TempDir dir;
  {
    // This scope closes the raw connection before PhraseStore opens the same file.
    RawDb old(dir.path() / "data");
    old.Exec("CREATE TABLE class (id INTEGER PRIMARY KEY, title TEXT)");
    old.Exec(
        "CREATE TABLE huashu (id INTEGER PRIMARY KEY, title TEXT,content TEXT,file TEXT,"
        "class INT)");
    old.Exec(
        "CREATE TABLE applist (id INTEGER PRIMARY KEY, name TEXT, path TEXT, cmd TEXT, "
        "follow TEXT)");
    old.Exec("INSERT INTO class VALUES (1, 'old')");
    old.Exec("INSERT INTO huashu VALUES (1, 't', 'kept', '', 1)");
  }
  PhraseStore store;
  ASSERT_TRUE(store.Open(dir.path(), OpenMode::Write));
  ASSERT_TRUE(store.WithConnection(
      [](SqlRunner& sql) { return team_outbox::Join(sql, "postgresql://team"); }, true));
  ASSERT_TRUE(ApplyPull(store, dir.path(), {Category("c", "Team")}, 1, false).ok);
  RawDb raw(dir.path() / "data");
  EXPECT_EQ(raw.Value("select content from huashu where id = 1"), "kept");
  EXPECT_EQ(raw.Value("select title from class where uuid = 'c'"), "Team");
}

}  // namespace
}  // namespace velquo
