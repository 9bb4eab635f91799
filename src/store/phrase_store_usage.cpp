/*
 * Adds per-day phrase use counts, a change counter for huashu and a small name–value settings
 * table to PhraseStore. CreateUsageTables makes the tables and triggers. The other methods take
 * dbMutex_ before touching sql_, so their calls from several threads are serialised. RecordUse
 * writes counts to phrase_use, and also to team_use for phrases with a uuid. UsesSince and
 * UseStats read the counts back, summed from a first day on. PhraseVersion reads the counter that
 * the triggers raise on each change to huashu.
 */
#include "store/phrase_store.h"

#include <algorithm>

#include "store/use_rank.h"

namespace velquo {

void PhraseStore::CreateUsageTables() {
  // Added to files of every age: each statement leaves what exists as it is.
  sql_.Exec(
      "CREATE TABLE IF NOT EXISTS phrase_use (phrase INTEGER NOT NULL, day INTEGER NOT NULL, "
      "uses INTEGER NOT NULL, PRIMARY KEY (phrase, day))");
  sql_.Exec("CREATE TABLE IF NOT EXISTS setting (name TEXT PRIMARY KEY, value TEXT)");
  sql_.Exec("CREATE TABLE IF NOT EXISTS phrase_version (version INTEGER NOT NULL)");
  // Seeds the counter row only when the table is empty, so rerunning this adds no second row and
  // PhraseVersion has a row to read.
  sql_.Exec(
      "INSERT INTO phrase_version SELECT 0 WHERE NOT EXISTS (SELECT 1 FROM phrase_version)");
  // SQLite triggers fire once per affected row, so one statement deleting three phrases raises the
  // version by 3.
  for (const char* event : {"INSERT", "UPDATE", "DELETE"}) {
    sql_.Exec(std::string("CREATE TRIGGER IF NOT EXISTS huashu_version_") + event + " AFTER " +
              event + " ON huashu BEGIN UPDATE phrase_version SET version = version + 1; END");
  }
}

std::int64_t PhraseStore::PhraseVersion(std::string* error) {
  std::lock_guard lock(dbMutex_);
  ResultCursor cursor = sql_.Query("select version from phrase_version");
  if (cursor.Next()) return cursor.Int64Column("version");
  // -1 marks a failure; error, when given, receives the reason.
  if (error) *error = FailureReason(cursor.Error());
  return -1;
}

bool PhraseStore::RecordUse(int id, std::int64_t day) {
  std::lock_guard lock(dbMutex_);
  // A team phrase's use also waits for the server's count, in the same transaction.
  return InTransactionLocked(
      [&] {
        // The upsert keeps one row per phrase and day: the first use inserts 1 and later ones add
        // 1. The team insert selects nothing for a phrase without a uuid. Its conflict key
        // includes batch, and the insert sets no batch, so a use lands in a row with the column
        // default rather than in one already tagged for sending.
        return sql_.Exec(
                   "INSERT INTO phrase_use (phrase, day, uses) VALUES (?, ?, 1) "
                   "ON CONFLICT (phrase, day) DO UPDATE SET uses = uses + 1",
                   {std::int64_t{id}, day}) &&
               sql_.Exec(
                   "INSERT INTO team_use (uuid, day, uses) SELECT uuid, ?, 1 FROM huashu "
                   "WHERE id = ? AND uuid IS NOT NULL "
                   "ON CONFLICT (uuid, day, batch) DO UPDATE SET uses = uses + 1",
                   {day, std::int64_t{id}});
      },
      nullptr);
}

bool PhraseStore::UsesSince(std::int64_t firstDay, std::unordered_map<int, int>* uses,
                            std::string* error) {
  std::lock_guard lock(dbMutex_);
  // Cleared first so entries from an earlier call never survive into this answer.
  uses->clear();
  ResultCursor cursor = sql_.Query(
      "select phrase, sum(uses) as total from phrase_use where day >= ? group by phrase",
      {firstDay});
  while (cursor.Next()) (*uses)[cursor.IntColumn("phrase")] = cursor.IntColumn("total");
  if (!cursor.Failed()) return true;
  // A read that fails partway would leave a partial map, so it is emptied and callers never take
  // it for the whole answer.
  uses->clear();
  if (error) *error = FailureReason(cursor.Error());
  return false;
}

PhraseUseStats PhraseStore::UseStats(std::int64_t firstDay, std::size_t top) {
  std::lock_guard lock(dbMutex_);
  PhraseUseStats stats;
  const auto failed = [&](const std::string& statementError) {
    // Every field is reset before error is set, so a failure never returns partly filled lists.
    stats = {};
    stats.error = FailureReason(statementError);
    return stats;
  };
  // A statement naming a missing table fails to prepare, so the table is checked first; without it
  // every total is the literal 0 and each phrase lands in unused.
  ResultCursor table = sql_.Query(
      "select count(*) as n from sqlite_master where type = 'table' and name = 'phrase_use'");
  const bool counted = table.Next() && table.IntColumn("n") > 0;
  if (table.Failed()) return failed(table.Error());
  const std::string text =
      "select h.id, h.title, c.title as category, " +
      std::string(counted ? "coalesce((select sum(uses) from phrase_use where phrase = h.id and "
                            "day >= ?), 0)"
                          : "0") +
      " as total from huashu h left join class c on c.id = h.class order by h.class, h.title, h.id";
  // Only the counted form has a ? to bind.
  ResultCursor cursor = counted ? sql_.Query(text, {firstDay}) : sql_.Query(text);
  while (cursor.Next()) {
    // The left join keeps phrases whose class has no row; their category reads as empty text.
    PhraseUses row{cursor.IntColumn("id"), cursor.TextColumn("title"),
                   cursor.TextColumn("category"), cursor.IntColumn("total")};
    (row.uses > 0 ? stats.top : stats.unused).push_back(std::move(row));
  }
  if (cursor.Failed()) return failed(cursor.Error());
  // Stable: phrases alike in uses and title keep their category order.
  std::stable_sort(stats.top.begin(), stats.top.end(),
                   [](const PhraseUses& a, const PhraseUses& b) {
                     // The sign of ByUse decides the order: a negative result puts a first.
                     return ByUse(a.uses, a.title, b.uses, b.title) < 0;
                   });
  // Truncates only after sorting, so the highest ranked phrases are the ones kept.
  if (stats.top.size() > top) stats.top.resize(top);
  return stats;
}

std::optional<std::string> PhraseStore::Setting(std::string_view name) {
  std::lock_guard lock(dbMutex_);
  // No row and a failed query both give nullopt; a NULL value reads as empty text.
  ResultCursor cursor = sql_.Query("select value from setting where name=?", {name});
  if (cursor.Next()) return cursor.TextColumn("value");
  return std::nullopt;
}

bool PhraseStore::SetSetting(std::string_view name, std::string_view value) {
  std::lock_guard lock(dbMutex_);
  // excluded.value is the value this insert tried to write, so an existing name is overwritten in
  // place.
  return sql_.Exec(
      "INSERT INTO setting (name, value) VALUES (?, ?) "
      "ON CONFLICT (name) DO UPDATE SET value = excluded.value",
      {name, value});
}

}  // namespace velquo
