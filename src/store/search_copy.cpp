/*
 * Keeps an in-memory copy of huashu's searched columns and matches LIKE patterns against it.
 * Refresh must run before Search. It rereads the table only when this connection's change count or
 * the file's data version has moved. Search then scans the copy in table order.
 */
#include "store/search_copy.h"

#include "store/like_function.h"
#include "store/sql_runner.h"

namespace velquo {

bool SearchCopy::Refresh(SqlRunner& sql, std::string* error) {
  const std::int64_t dataVersion = sql.DataVersion();
  const std::int64_t changes = sql.TotalChanges();
  if (valid_ && dataVersion >= 0 && dataVersion == dataVersion_ && changes == changes_) {
    return true;
  }
  valid_ = false;
  rows_.clear();
  ResultCursor cursor = sql.Query("select * from huashu");
  while (cursor.Next()) {
    rows_.push_back({{cursor.TextColumn("title"), cursor.TextColumn("content"),
                      cursor.TextColumn("file"), cursor.IntColumn("id")},
                     cursor.IsNull("title"),
                     cursor.IsNull("content")});
  }
  if (cursor.Failed()) {
    rows_.clear();
    rows_.shrink_to_fit();
    if (error) *error = cursor.Error();
    return false;
  }
  // A copy read while the data version was unknown serves this call but is read again next time.
  valid_ = dataVersion >= 0;
  dataVersion_ = dataVersion;
  changes_ = changes;
  return true;
}

std::vector<MatchEntry> SearchCopy::Search(std::string_view pattern) const {
  const LikePattern like(pattern);
  std::vector<MatchEntry> matches;
  for (const Row& row : rows_) {
    // A row matching in both columns is still added only once.
    if ((!row.contentNull && like.Matches(row.entry.content)) ||
        (!row.titleNull && like.Matches(row.entry.title))) {
      matches.push_back(row.entry);
    }
  }
  return matches;
}

}  // namespace velquo
