#pragma once

#include <string>
#include <string_view>
#include <vector>

struct sqlite3_stmt;

namespace velquo {

// The rows of one prepared SELECT, stepped forward once. Columns are found by name (ASCII
// letters compared without regard to case; the first column of that name wins), so a table
// with extra columns still reads.
class ResultCursor {
 public:
  ResultCursor() = default;
  // Takes ownership of a prepared statement (null gives a cursor without rows).
  explicit ResultCursor(sqlite3_stmt* statement);
  ~ResultCursor();
  ResultCursor(ResultCursor&& other) noexcept;
  ResultCursor& operator=(ResultCursor&& other) noexcept;
  ResultCursor(const ResultCursor&) = delete;
  ResultCursor& operator=(const ResultCursor&) = delete;

  bool IsValid() const { return statement_ != nullptr; }
  // Steps to the next row; false once the rows are exhausted or stepping failed.
  bool Next();
  // NULL and unknown columns read as the empty text and 0.
  std::string TextColumn(std::string_view name) const;
  int IntColumn(std::string_view name) const;
  // Finalises the statement; also done by the destructor.
  void Finish();

 private:
  int ColumnIndex(std::string_view name) const;

  sqlite3_stmt* statement_ = nullptr;
  std::vector<std::string> names_;
};

}  // namespace velquo
