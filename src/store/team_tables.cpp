/*
 * Keeps the team's categories and phrases inside the local `class` and `huashu` tables and records
 * what must reach the server. The edit hooks (AfterPhraseWrite, BeforePhraseDelete,
 * BeforeCategoryWrite, AddTeamCategory) check the role stored in `team_state`, read the row's
 * current values through LocalRow and hand them to Queue, which files them in `team_outbox` with
 * the revision from `team_base`. The pull side goes the other way: WriteLocal makes the visible
 * tables match a server row, SetBase records it as the merge base, and KeepOnly prunes rows the
 * server no longer lists. Rows still waiting in the outbox are spared.
 */
#include "store/team_tables.h"

#include "common/uuid.h"
#include "store/sql_runner.h"

namespace velquo::team_tables {
namespace {

constexpr std::string_view kAgentReadOnly = "团队短语只读：坐席账号不能修改团队分类和短语";
constexpr std::string_view kCategoriesAdminOnly = "只有团队管理员可以修改团队分类";
constexpr std::string_view kStaysInTeam = "团队短语不能移到个人分类";

// The same encoding BaseRow reads back, where only 0 means a category.
std::int64_t KindNumber(TeamRowKind kind) {
  return kind == TeamRowKind::Category ? 0 : 1;
}

// Returns false so that a caller can write `return Refuse(...)`; a null `refusal` just drops the
// text.
bool Refuse(std::string* refusal, std::string_view why) {
  if (refusal) *refusal = why;
  return false;
}

}  // namespace

// Every result is ignored so that the schema can be applied again to a library of any age.
void Create(SqlRunner& sql) {
  // Each fails harmlessly where the column exists already.
  sql.Exec("ALTER TABLE class ADD COLUMN uuid TEXT");
  sql.Exec("ALTER TABLE class ADD COLUMN rev INTEGER");
  sql.Exec("ALTER TABLE huashu ADD COLUMN uuid TEXT");
  sql.Exec("ALTER TABLE huashu ADD COLUMN rev INTEGER");
  // A team phrase's attachments as the server lists them; `file` holds their cached copies.
  sql.Exec("ALTER TABLE huashu ADD COLUMN team_files TEXT");
  // SQLite treats NULLs as distinct in a unique index, so any number of private rows without a
  // uuid fit; the upserts in WriteLocal rely on this index for `on conflict (uuid)`.
  sql.Exec("CREATE UNIQUE INDEX IF NOT EXISTS class_uuid ON class(uuid)");
  sql.Exec("CREATE UNIQUE INDEX IF NOT EXISTS huashu_uuid ON huashu(uuid)");
  sql.Exec(
      "CREATE TABLE IF NOT EXISTS team_base (uuid TEXT PRIMARY KEY, kind INTEGER NOT NULL, "
      "category TEXT, title TEXT, content TEXT, file TEXT, deleted INTEGER NOT NULL, "
      "rev INTEGER NOT NULL)");
  sql.Exec(
      "CREATE TABLE IF NOT EXISTS team_outbox (seq INTEGER PRIMARY KEY, "
      "op_id TEXT NOT NULL UNIQUE, kind INTEGER NOT NULL, uuid TEXT NOT NULL, category TEXT, "
      "title TEXT, content TEXT, file TEXT, deleted INTEGER NOT NULL, base_rev INTEGER NOT NULL)");
  // The CHECK allows only the single row with id 1, which Role and the state calls read.
  sql.Exec(
      "CREATE TABLE IF NOT EXISTS team_state (id INTEGER PRIMARY KEY CHECK (id = 1), url TEXT, "
      "last_rev INTEGER NOT NULL DEFAULT 0, role TEXT, last_online INTEGER NOT NULL DEFAULT 0, "
      "status TEXT)");
  // Uses waiting for the server; `batch` is empty until the rows are taken into a batch.
  sql.Exec(
      "CREATE TABLE IF NOT EXISTS team_use (uuid TEXT NOT NULL, day INTEGER NOT NULL, "
      "uses INTEGER NOT NULL, batch TEXT NOT NULL DEFAULT '', PRIMARY KEY (uuid, day, batch))");
}

// With no state row the result is empty, so the admin checks refuse and the agent checks let the
// edit through.
std::string Role(SqlRunner& sql) {
  ResultCursor cursor = sql.Query("select role from team_state where id = 1");
  return cursor.Next() ? cursor.TextColumn("role") : std::string();
}

// Editors are refused as well, since only "admin" passes.
int AddTeamCategory(SqlRunner& sql, std::string_view title, std::string* refusal) {
  if (Role(sql) != "admin") {
    Refuse(refusal, kCategoriesAdminOnly);
    return 0;
  }
  // The unnamed members keep their defaults: not deleted, rev 0. With no base row, Queue files
  // this category with base_rev 0.
  TeamRow row{TeamRowKind::Category, NewUuid(), "", std::string(title), "", ""};
  int id = 0;
  // The refusal carries the error of whichever step failed: the insert or the queueing.
  if (!sql.Insert("class", "title,uuid", "?,?", {title, row.uuid}, &id) || !Queue(sql, row)) {
    Refuse(refusal, sql.LastError());
    return 0;
  }
  return id;
}

// A phrase without a uuid is never read-only, whatever the role.
bool IsReadOnlyPhrase(SqlRunner& sql, int id) {
  ResultCursor cursor =
      sql.Query("select uuid from huashu where id = ? and uuid is not null", {std::int64_t{id}});
  return cursor.Next() && Role(sql) == "agent";
}

// The category form reads only title and rev. The phrase form takes `file` from `team_files`, the
// server's attachment list, not from the cached copies. `deleted` stays false because the row
// exists.
std::optional<TeamRow> LocalRow(SqlRunner& sql, TeamRowKind kind, std::string_view uuid) {
  if (kind == TeamRowKind::Category) {
    ResultCursor cursor = sql.Query("select title, rev from class where uuid = ?", {uuid});
    if (!cursor.Next()) return std::nullopt;
    TeamRow row{kind, std::string(uuid), "", cursor.TextColumn("title"), "", ""};
    row.rev = cursor.Int64Column("rev");
    return row;
  }
  // The left join keeps a phrase whose class is missing or private; its category is then empty.
  ResultCursor cursor = sql.Query(
      "select h.title, h.content, h.team_files as file, h.rev, c.uuid as category from huashu h "
      "left join class c on c.id = h.class where h.uuid = ?",
      {uuid});
  if (!cursor.Next()) return std::nullopt;
  TeamRow row{kind,
              std::string(uuid),
              cursor.TextColumn("category"),
              cursor.TextColumn("title"),
              cursor.TextColumn("content"),
              cursor.TextColumn("file")};
  row.rev = cursor.Int64Column("rev");
  return row;
}

std::optional<TeamRow> BaseRow(SqlRunner& sql, std::string_view uuid) {
  ResultCursor cursor = sql.Query("select * from team_base where uuid = ?", {uuid});
  if (!cursor.Next()) return std::nullopt;
  TeamRow row{cursor.IntColumn("kind") == 0 ? TeamRowKind::Category : TeamRowKind::Phrase,
              std::string(uuid),
              cursor.TextColumn("category"),
              cursor.TextColumn("title"),
              cursor.TextColumn("content"),
              cursor.TextColumn("file"),
              cursor.IntColumn("deleted") != 0,
              cursor.Int64Column("rev")};
  return row;
}

// Each call takes a fresh op id, so two edits of one row are two entries. The base changes only
// through SetBase, so a phrase pulled at revision 42 and edited twice gives two entries, both with
// base_rev 42.
bool Queue(SqlRunner& sql, const TeamRow& row) {
  const std::optional<TeamRow> base = BaseRow(sql, row.uuid);
  const std::string opId = NewUuid();
  return sql.Exec(
      "insert into team_outbox (op_id, kind, uuid, category, title, content, file, deleted, "
      "base_rev) values (?, ?, ?, ?, ?, ?, ?, ?, ?)",
      {opId, KindNumber(row.kind), row.uuid, row.category, row.title, row.content, row.file,
       std::int64_t{row.deleted}, base ? base->rev : std::int64_t{0}});
}

// The cases are decided by which of the phrase's uuid and its category's uuid are set. Neither
// set: a private phrase. Only the phrase's: a team phrase moved to a private category, which is
// refused. Only the category's: a new team phrase, which gets a uuid. Both: an ordinary edit.
bool AfterPhraseWrite(SqlRunner& sql, int id, std::string* refusal) {
  std::string uuid;
  std::string category;
  {
    // The block closes the cursor before any later update runs on this connection.
    ResultCursor cursor = sql.Query(
        "select h.uuid, c.uuid as category from huashu h left join class c on c.id = h.class "
        "where h.id = ?",
        {std::int64_t{id}});
    // No row and no failure means the id does not exist, which is not refused.
    if (!cursor.Next()) {
      if (refusal && cursor.Failed()) *refusal = cursor.Error();
      return !cursor.Failed();
    }
    uuid = cursor.TextColumn("uuid");
    category = cursor.TextColumn("category");
  }
  if (uuid.empty() && category.empty()) return true;  // private, as ever
  // The agent check runs before the category check, so an agent gets the read-only message even
  // for a move.
  if (Role(sql) == "agent") return Refuse(refusal, kAgentReadOnly);
  if (category.empty()) return Refuse(refusal, kStaysInTeam);
  if (uuid.empty()) {
    uuid = NewUuid();
    if (!sql.Update("huashu", "uuid=?", "id=?", {uuid, std::int64_t{id}})) {
      return Refuse(refusal, sql.LastError());
    }
  }
  const std::optional<TeamRow> row = LocalRow(sql, TeamRowKind::Phrase, uuid);
  if (!row || !Queue(sql, *row)) return Refuse(refusal, sql.LastError());
  return true;
}

// Must run before the delete, because LocalRow reads the row that is about to go. The tombstone
// keeps its last values.
bool BeforePhraseDelete(SqlRunner& sql, int id, std::string* refusal) {
  std::string uuid;
  {
    ResultCursor cursor = sql.Query("select uuid from huashu where id = ?", {std::int64_t{id}});
    if (cursor.Next()) uuid = cursor.TextColumn("uuid");
    if (cursor.Failed()) return Refuse(refusal, cursor.Error());
  }
  if (uuid.empty()) return true;
  if (Role(sql) == "agent") return Refuse(refusal, kAgentReadOnly);
  std::optional<TeamRow> row = LocalRow(sql, TeamRowKind::Phrase, uuid);
  if (!row) return Refuse(refusal, sql.LastError());
  row->deleted = true;
  return Queue(sql, *row) || Refuse(refusal, sql.LastError());
}

bool BeforeCategoryWrite(SqlRunner& sql, int id, std::string_view title, std::string* refusal) {
  std::string uuid;
  {
    ResultCursor cursor = sql.Query("select uuid from class where id = ?", {std::int64_t{id}});
    if (cursor.Next()) uuid = cursor.TextColumn("uuid");
    if (cursor.Failed()) return Refuse(refusal, cursor.Error());
  }
  if (uuid.empty()) return true;
  if (Role(sql) != "admin") return Refuse(refusal, kCategoriesAdminOnly);
  std::optional<TeamRow> row = LocalRow(sql, TeamRowKind::Category, uuid);
  if (!row) return Refuse(refusal, sql.LastError());
  // An empty title is how the caller signals a deletion, so a category cannot be renamed to an
  // empty title.
  if (title.empty()) {
    row->deleted = true;
  } else {
    row->title = title;
  }
  return Queue(sql, *row) || Refuse(refusal, sql.LastError());
}

// The conflict category is found only among private categories (uuid null), so a team category
// with the same title is never used. The copy gets no uuid, which keeps it private and out of
// KeepOnly's reach.
bool SaveConflictCopy(SqlRunner& sql, const TeamRow& row) {
  int classId = 0;
  {
    ResultCursor cursor =
        sql.Query("select id from class where title = ? and uuid is null", {kConflictCategory});
    if (cursor.Next()) classId = cursor.IntColumn("id");
    if (cursor.Failed()) return false;
  }
  if (classId == 0 && !sql.Insert("class", "title", "?", {kConflictCategory}, &classId)) {
    return false;
  }
  return sql.Insert("huashu", "title,content,file,class", "?,?,?,?",
                    {row.title, row.content, row.file, std::int64_t{classId}});
}

// Counts only phrases in the private conflict category, matching where SaveConflictCopy puts them.
int ConflictCopies(SqlRunner& sql) {
  ResultCursor cursor = sql.Query(
      "select count(*) as copies from huashu h join class c on c.id = h.class "
      "where c.title = ? and c.uuid is null",
      {kConflictCategory});
  return cursor.Next() ? cursor.IntColumn("copies") : 0;
}

// Deleting a category removes its phrases first, so none is left pointing at a removed class id.
bool WriteLocal(SqlRunner& sql, const TeamRow& row, std::string_view localFile) {
  if (row.kind == TeamRowKind::Category) {
    if (row.deleted) {
      return sql.Exec("delete from huashu where class in (select id from class where uuid = ?)",
                      {row.uuid}) &&
             sql.Remove("class", "uuid=?", {row.uuid});
    }
    return sql.Exec(
        "insert into class (title, uuid, rev) values (?, ?, ?) "
        "on conflict (uuid) do update set title = excluded.title, rev = excluded.rev",
        {row.title, row.uuid, row.rev});
  }
  std::int64_t classId = 0;
  // A deleted phrase skips the lookup, so classId stays 0 and the removal below handles it.
  if (!row.deleted) {
    ResultCursor cursor = sql.Query("select id from class where uuid = ?", {row.category});
    if (cursor.Next()) classId = cursor.Int64Column("id");
    if (cursor.Failed()) return false;
  }
  // Covers both a deleted phrase and one whose category uuid matches no local class.
  if (classId == 0) return sql.Remove("huashu", "uuid=?", {row.uuid});
  return sql.Exec(
      "insert into huashu (title, content, file, class, uuid, rev, team_files) "
      "values (?, ?, ?, ?, ?, ?, ?) on conflict (uuid) do update set title = excluded.title, "
      "content = excluded.content, file = excluded.file, class = excluded.class, "
      "rev = excluded.rev, team_files = excluded.team_files",
      {row.title, row.content, localFile, classId, row.uuid, row.rev, row.file});
}

// Replacing by uuid keeps exactly one base per row.
bool SetBase(SqlRunner& sql, const TeamRow& row) {
  return sql.Exec(
      "insert or replace into team_base (uuid, kind, category, title, content, file, deleted, "
      "rev) values (?, ?, ?, ?, ?, ?, ?, ?)",
      {row.uuid, KindNumber(row.kind), row.category, row.title, row.content, row.file,
       std::int64_t{row.deleted}, row.rev});
}

bool KeepOnly(SqlRunner& sql, const std::vector<std::string>& keep) {
  // A temporary table lets one statement per table compare against every kept uuid.
  if (!sql.Exec("create temp table if not exists team_keep (uuid TEXT PRIMARY KEY)") ||
      !sql.Exec("delete from team_keep")) {
    return false;
  }
  for (const std::string& uuid : keep) {
    if (!sql.Exec("insert or ignore into team_keep (uuid) values (?)", {uuid})) return false;
  }
  const char* gone =
      "uuid is not null and uuid not in (select uuid from team_keep) and "
      "uuid not in (select uuid from team_outbox)";
  // Phrases go before categories, so phrases of a vanishing category are removed while its class
  // id can still be looked up. For example, with keep = {A}, team category B that is not queued
  // loses its phrases, private ones included, then itself, then its base.
  return sql.Exec(std::string("delete from huashu where ") + gone) &&
         sql.Exec("delete from huashu where class in (select id from class where " +
                  std::string(gone) + ")") &&
         sql.Exec(std::string("delete from class where ") + gone) &&
         sql.Exec(std::string("delete from team_base where ") + gone) &&
         sql.Exec("delete from team_keep");
}

}  // namespace velquo::team_tables
