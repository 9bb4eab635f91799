#include "store/result_cursor.h"

#include <sqlite3.h>

#include <utility>

#include "common/text.h"

namespace velquo {

ResultCursor::ResultCursor(sqlite3_stmt* statement) : statement_(statement) {
  if (!statement_) return;
  int count = sqlite3_column_count(statement_);
  names_.reserve(count);
  for (int i = 0; i < count; ++i) {
    const char* name = sqlite3_column_name(statement_, i);
    names_.emplace_back(name ? name : "");
  }
}

ResultCursor::~ResultCursor() { Finish(); }

ResultCursor::ResultCursor(ResultCursor&& other) noexcept
    : statement_(std::exchange(other.statement_, nullptr)), names_(std::move(other.names_)) {}

ResultCursor& ResultCursor::operator=(ResultCursor&& other) noexcept {
  if (this != &other) {
    Finish();
    statement_ = std::exchange(other.statement_, nullptr);
    names_ = std::move(other.names_);
  }
  return *this;
}

bool ResultCursor::Next() { return statement_ && sqlite3_step(statement_) == SQLITE_ROW; }

int ResultCursor::ColumnIndex(std::string_view name) const {
  for (std::size_t i = 0; i < names_.size(); ++i) {
    if (EqualsNoCase(names_[i], name)) return static_cast<int>(i);
  }
  return -1;
}

std::string ResultCursor::TextColumn(std::string_view name) const {
  int index = ColumnIndex(name);
  if (!statement_ || index < 0) return {};
  const auto* text = sqlite3_column_text(statement_, index);
  if (!text) return {};
  return std::string(reinterpret_cast<const char*>(text), sqlite3_column_bytes(statement_, index));
}

int ResultCursor::IntColumn(std::string_view name) const {
  int index = ColumnIndex(name);
  if (!statement_ || index < 0) return 0;
  return sqlite3_column_int(statement_, index);
}

void ResultCursor::Finish() {
  if (statement_) sqlite3_finalize(statement_);
  statement_ = nullptr;
}

}  // namespace velquo
