#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace velquo {

// "错误信息：" + SQLite's message for `code` on `db` + " Sql语句：" + the statement.
std::string SqlErrorText(sqlite3* db, int code, std::string_view sql);

// The rows of one prepared SELECT, stepped forward once. Columns are found by name (ASCII
// letters compared without regard to case; the first column of that name wins), so a table
// with extra columns still reads. A statement that fails while its rows are read (locked,
// corrupt, out of space) ends the rows and marks the cursor failed: a reader that stops at
// the last row checks Failed() before it takes the rows for the whole answer.
class ResultCursor {
 public:
  ResultCursor() = default;
  // Takes ownership of a prepared statement (null gives a cursor without rows).
  explicit ResultCursor(sqlite3_stmt* statement);
  // A cursor whose statement could not be prepared: no rows, failed with `error`.
  static ResultCursor Failure(std::string error);
  ~ResultCursor();
  ResultCursor(ResultCursor&& other) noexcept;
  ResultCursor& operator=(ResultCursor&& other) noexcept;
  ResultCursor(const ResultCursor&) = delete;
  ResultCursor& operator=(const ResultCursor&) = delete;

  bool IsValid() const { return statement_ != nullptr; }
  // Steps to the next row; false once the rows are exhausted or stepping failed.
  bool Next();
  // True when preparing or a step failed; Error() then tells why.
  bool Failed() const { return !error_.empty(); }
  const std::string& Error() const { return error_; }
  // NULL and unknown columns read as the empty text and 0.
  std::string TextColumn(std::string_view name) const;
  int IntColumn(std::string_view name) const;
  std::int64_t Int64Column(std::string_view name) const;
  bool IsNull(std::string_view name) const;
  // Finalises the statement; also done by the destructor.
  void Finish();

 private:
  int ColumnIndex(std::string_view name) const;

  sqlite3_stmt* statement_ = nullptr;
  std::vector<std::string> names_;
  std::string error_;
};

}  // namespace velquo
