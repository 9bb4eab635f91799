/*
 * Manages the local side of a team library. Its state lives in the single team_state row, pending
 * edits in team_outbox and use counts in team_use. Each function works on a SqlRunner the caller
 * passes, except StateOf, which borrows one from the store. Entries reads pending edits in seq
 * order. Applied settles an edit by recording the server revision in team_base and the local row;
 * Refused restores the base and keeps the local text as a conflict copy. Use counts travel in
 * batches that TakeUseBatch tags with an id and DropUseBatch removes.
 */
#include "store/team_outbox.h"

#include "common/uuid.h"
#include "store/phrase_store.h"
#include "store/sql_runner.h"
#include "store/team_tables.h"

namespace velquo::team_outbox {
namespace {

OutboxEntry ReadEntry(const ResultCursor& cursor) {
  OutboxEntry entry;
  entry.seq = cursor.Int64Column("seq");
  entry.opId = cursor.TextColumn("op_id");
  // Kind 0 is a category; any other stored value reads as a phrase.
  entry.row.kind = cursor.IntColumn("kind") == 0 ? TeamRowKind::Category : TeamRowKind::Phrase;
  entry.row.uuid = cursor.TextColumn("uuid");
  entry.row.category = cursor.TextColumn("category");
  entry.row.title = cursor.TextColumn("title");
  entry.row.content = cursor.TextColumn("content");
  entry.row.file = cursor.TextColumn("file");
  entry.row.deleted = cursor.IntColumn("deleted") != 0;
  entry.baseRev = cursor.Int64Column("base_rev");
  return entry;
}

bool SetColumn(SqlRunner& sql, std::string_view assignment, SqlValue value) {
  // Only the row with id 1 is touched; before Join creates it, these updates change nothing and
  // still return true.
  return sql.Exec("update team_state set " + std::string(assignment) + " where id = 1", {value});
}

}  // namespace

TeamState State(SqlRunner& sql) {
  TeamState state;
  ResultCursor cursor = sql.Query("select * from team_state where id = 1");
  // No row means no library was joined, so joined stays false and the other fields keep their
  // defaults.
  if (!cursor.Next()) return state;
  state.joined = true;
  state.url = cursor.TextColumn("url");
  state.lastRev = cursor.Int64Column("last_rev");
  state.role = cursor.TextColumn("role");
  state.lastOnline = cursor.Int64Column("last_online");
  state.status = cursor.TextColumn("status");
  return state;
}

TeamState StateOf(PhraseStore& store) {
  TeamState state;
  store.WithConnection(
      [&](SqlRunner& sql) {
        state = State(sql);
        return true;
      },
      false);
  return state;
}

bool Join(SqlRunner& sql, std::string_view url) {
  // When the row exists only url changes; last_rev, role and the rest are kept.
  return sql.Exec(
      "insert into team_state (id, url, last_rev) values (1, ?, 0) "
      "on conflict (id) do update set url = excluded.url",
      {url});
}

bool SetRole(SqlRunner& sql, std::string_view role) {
  return SetColumn(sql, "role = ?", role);
}

bool SetLastRev(SqlRunner& sql, std::int64_t revision) {
  return SetColumn(sql, "last_rev = ?", revision);
}

bool SetOnline(SqlRunner& sql, std::int64_t now) {
  return SetColumn(sql, "last_online = ?", now);
}

bool SetStatus(SqlRunner& sql, std::string_view status) {
  return SetColumn(sql, "status = ?", status);
}

bool Leave(SqlRunner& sql, int* kept) {
  *kept = 0;
  // Pending entries are read before anything is deleted, so unsent phrase edits survive as
  // conflict copies; if this read fails, nothing is deleted and kept stays 0.
  const std::optional<std::vector<OutboxEntry>> entries = Entries(sql);
  if (!entries) return false;
  for (const OutboxEntry& entry : *entries) {
    // Category entries and deletions have no text to keep.
    if (entry.row.kind != TeamRowKind::Phrase || entry.row.deleted) continue;
    if (!team_tables::SaveConflictCopy(sql, entry.row)) return false;
    ++*kept;
  }
  // Rows without a uuid are left in place; every team table is emptied.
  return sql.Exec("delete from huashu where uuid is not null") &&
         sql.Exec("delete from class where uuid is not null") &&
         sql.Exec("delete from team_base") && sql.Exec("delete from team_outbox") &&
         sql.Exec("delete from team_use") && sql.Exec("delete from team_state");
}

std::optional<std::vector<OutboxEntry>> Entries(SqlRunner& sql, std::string* error) {
  std::vector<OutboxEntry> entries;
  ResultCursor cursor = sql.Query("select * from team_outbox order by seq");
  while (cursor.Next()) entries.push_back(ReadEntry(cursor));
  if (!cursor.Failed()) return entries;
  if (error) *error = cursor.Error();
  return std::nullopt;
}

int Waiting(SqlRunner& sql) {
  ResultCursor cursor = sql.Query("select count(*) as waiting from team_outbox");
  // -1 marks a failed count.
  return cursor.Next() ? cursor.IntColumn("waiting") : -1;
}

bool HasWork(SqlRunner& sql) {
  ResultCursor cursor = sql.Query(
      "select 1 as work where exists (select 1 from team_outbox) or exists (select 1 from "
      "team_use)");
  // A library that cannot be read is asked again by the exchange itself.
  return cursor.Next() || cursor.Failed();
}

std::optional<OutboxEntry> LastFor(SqlRunner& sql, std::string_view uuid) {
  ResultCursor cursor =
      sql.Query("select * from team_outbox where uuid = ? order by seq desc limit 1", {uuid});
  // The highest seq is the newest pending edit of that row.
  if (!cursor.Next()) return std::nullopt;
  return ReadEntry(cursor);
}

bool DropFor(SqlRunner& sql, std::string_view uuid) {
  return sql.Remove("team_outbox", "uuid=?", {uuid});
}

bool Applied(SqlRunner& sql, const OutboxEntry& entry, std::int64_t revision) {
  TeamRow base = entry.row;
  base.rev = revision;
  const char* table = entry.row.kind == TeamRowKind::Category ? "class" : "huashu";
  // The accepted entry leaves the outbox, the base takes the row as sent with the server's
  // revision, and the local row is stamped with that revision.
  return sql.Remove("team_outbox", "seq=?", {entry.seq}) && team_tables::SetBase(sql, base) &&
         sql.Update(table, "rev=?", "uuid=?", {revision, entry.row.uuid});
}

bool Refused(SqlRunner& sql, const OutboxEntry& entry,
             const std::function<std::string(const TeamRow&)>& localFile) {
  // Later edits of the same row would be refused alike: the last one holds them all.
  const OutboxEntry last = LastFor(sql, entry.row.uuid).value_or(entry);
  // When LastFor finds nothing, the refused entry itself stands in. A deletion leaves no copy to
  // save.
  if (!last.row.deleted && !team_tables::SaveConflictCopy(sql, last.row)) return false;
  // Drops every entry for this uuid, not just the refused one.
  if (!DropFor(sql, entry.row.uuid)) return false;
  std::optional<TeamRow> base = team_tables::BaseRow(sql, entry.row.uuid);
  // With no base row the server never had this row, so WriteLocal is given the entry marked
  // deleted.
  if (!base) {
    base = entry.row;
    base->deleted = true;
  }
  return team_tables::WriteLocal(sql, *base, localFile(*base));
}

bool FoldDuplicateCategories(SqlRunner& sql, std::vector<std::string>* folded) {
  struct Fold {
    std::string from;
    std::string into;
    std::string title;
  };
  std::vector<Fold> folds;
  {
    // Finds pending category creations (base_rev 0, uuid not yet in team_base) whose title matches
    // a live base category under another uuid. Example: a new local category A with uuid u1, while
    // the base holds A as u2, yields from u1 into u2.
    ResultCursor cursor = sql.Query(
        "select o.uuid as from_uuid, b.uuid as into_uuid, o.title from team_outbox o "
        "join team_base b on b.kind = 0 and b.deleted = 0 and b.title = o.title "
        "and b.uuid <> o.uuid "
        "where o.kind = 0 and o.deleted = 0 and o.base_rev = 0 "
        "and o.uuid not in (select uuid from team_base)");
    while (cursor.Next()) {
      folds.push_back({cursor.TextColumn("from_uuid"), cursor.TextColumn("into_uuid"),
                       cursor.TextColumn("title")});
    }
    // The cursor lives in this block, so its statement is finalised before the writes below.
    if (cursor.Failed()) return false;
  }
  for (const Fold& fold : folds) {
    // First moves local phrases into the base category and repoints pending phrase entries at its
    // uuid. Then it drops the duplicate's entries and its class row. The moves must come before
    // the delete, because the subquery on from finds an id only while that class row exists.
    const bool ok = sql.Exec(
                        "update huashu set class = (select id from class where uuid = ?) "
                        "where class = (select id from class where uuid = ?)",
                        {fold.into, fold.from}) &&
                    sql.Exec("update team_outbox set category = ? where kind = 1 and category = ?",
                             {fold.into, fold.from}) &&
                    DropFor(sql, fold.from) && sql.Remove("class", "uuid=?", {fold.from});
    if (!ok) return false;
    if (folded) folded->push_back(fold.title);
  }
  return true;
}

std::optional<TeamUseBatch> TakeUseBatch(SqlRunner& sql) {
  TeamUseBatch batch;
  {
    // A tagged batch that is still present was taken before and not dropped, so it is offered
    // again under the same id before any new rows are tagged.
    ResultCursor cursor = sql.Query("select batch from team_use where batch <> '' limit 1");
    if (cursor.Next()) batch.id = cursor.TextColumn("batch");
    if (cursor.Failed()) return std::nullopt;
  }
  if (batch.id.empty()) {
    batch.id = NewUuid();
    // Tags every untagged row; uses recorded after this stay untagged for the next batch.
    if (!sql.Exec("update team_use set batch = ? where batch = ''", {batch.id})) {
      return std::nullopt;
    }
  }
  ResultCursor cursor =
      sql.Query("select uuid, day, uses from team_use where batch = ?", {batch.id});
  while (cursor.Next()) {
    batch.uses.push_back(
        {cursor.TextColumn("uuid"), cursor.Int64Column("day"), cursor.Int64Column("uses")});
  }
  // A failed read or a batch without rows gives nullopt.
  if (cursor.Failed() || batch.uses.empty()) return std::nullopt;
  return batch;
}

bool DropUseBatch(SqlRunner& sql, std::string_view id) {
  // Removes only rows tagged with id; rows recorded since stay for the next batch.
  return sql.Remove("team_use", "batch=?", {id});
}

}  // namespace velquo::team_outbox
