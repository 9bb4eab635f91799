#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "store/match_result_set.h"

namespace velquo {

class SqlRunner;

// Every phrase's searched columns in table order, kept by a long-running program so that
// repeated searches read memory instead of the file (a search reads every phrase). It is
// read again whenever the file changed since: through this connection (its change count)
// or through another one (the data version).
class SearchCopy {
 public:
  // Makes the copy current; false with `error` when the table could not be read whole (the
  // copy is then dropped).
  bool Refresh(SqlRunner& sql, std::string* error);
  // The rows whose content or title is LIKE `pattern`, in table order: the answer of
  // "select * from huashu where content like ? or title like ?".
  std::vector<MatchEntry> Search(std::string_view pattern) const;

 private:
  struct Row {
    MatchEntry entry;
    bool titleNull = false;  // NULL is LIKE nothing, not even "%"
    bool contentNull = false;
  };

  std::vector<Row> rows_;
  bool valid_ = false;
  std::int64_t dataVersion_ = 0;
  std::int64_t changes_ = 0;
};

}  // namespace velquo
