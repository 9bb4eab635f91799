#include "store/write_ahead_log.h"

namespace velquo {

bool UseWriteAheadLog(SqlRunner& sql, CommitSync sync) {
  ResultCursor cursor = sql.Query("PRAGMA journal_mode=WAL");
  if (!cursor.Next() || cursor.TextColumn("journal_mode") != "wal") return false;
  // Only a log makes the lazy sync safe: a rollback journal without its sync can tear the file.
  return sync == CommitSync::EachCommit || sql.Exec("PRAGMA synchronous=NORMAL");
}

}  // namespace velquo
