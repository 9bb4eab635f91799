/*
 * Wraps one prepared SQLite statement so its rows can be read by column name, and a failure during
 * reading is kept instead of lost. The constructor caches the column names, and Next steps through
 * the rows. On a step error, Next records a message built by SqlErrorText and finalises the
 * statement. After that the column getters return empty text or 0. Moves hand the statement over,
 * so exactly one cursor finalises it.
 */
#include "store/result_cursor.h"

#include <sqlite3.h>

#include <utility>

#include "common/text.h"

namespace velquo {
namespace {

// Cuts a UTF-8 text to at most `limit` bytes without splitting a character.
std::string CutUtf8(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return std::string(text);
  std::size_t end = limit;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return std::string(text.substr(0, end));
}

}  // namespace

std::string SqlErrorText(sqlite3* db, int code, std::string_view sql) {
  std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
  // sqlite3_errmsg reports "not an error" when the connection's last call succeeded; the text for
  // code is used instead, and failing that nothing.
  if (message == "not an error") message = sqlite3_errstr(code);
  if (message == "not an error") message.clear();
  // Only the message is capped at 199 bytes; the statement is appended whole.
  return "错误信息：" + CutUtf8(message, 199) + " Sql语句：" + std::string(sql);
}

ResultCursor::ResultCursor(sqlite3_stmt* statement) : statement_(statement) {
  if (!statement_) return;
  int count = sqlite3_column_count(statement_);
  // Names are read once here, so each column lookup scans this list instead of calling into
  // SQLite.
  names_.reserve(count);
  for (int i = 0; i < count; ++i) {
    const char* name = sqlite3_column_name(statement_, i);
    names_.emplace_back(name ? name : "");
  }
}

ResultCursor ResultCursor::Failure(std::string error) {
  ResultCursor cursor;
  cursor.error_ = std::move(error);
  return cursor;
}

ResultCursor::~ResultCursor() {
  Finish();
}

ResultCursor::ResultCursor(ResultCursor&& other) noexcept
    : statement_(std::exchange(other.statement_, nullptr)),
      names_(std::move(other.names_)),
      error_(std::move(other.error_)) {}

ResultCursor& ResultCursor::operator=(ResultCursor&& other) noexcept {
  if (this != &other) {
    // Releases this cursor's own statement before taking the other's.
    Finish();
    statement_ = std::exchange(other.statement_, nullptr);
    names_ = std::move(other.names_);
    error_ = std::move(other.error_);
  }
  return *this;
}

bool ResultCursor::Next() {
  if (!statement_) return false;
  const int rc = sqlite3_step(statement_);
  if (rc == SQLITE_ROW) return true;
  if (rc != SQLITE_DONE) {
    // The message is built before Finish, since sqlite3_sql reads from the statement. After
    // Finish, Next returns false, column reads give empty text or 0, and Failed stays true.
    error_ = SqlErrorText(sqlite3_db_handle(statement_), rc, sqlite3_sql(statement_));
    Finish();
  }
  return false;
}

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
  // sqlite3_column_bytes is read after sqlite3_column_text, so the length matches the converted
  // text; using the length keeps any embedded zero bytes.
  return std::string(reinterpret_cast<const char*>(text), sqlite3_column_bytes(statement_, index));
}

int ResultCursor::IntColumn(std::string_view name) const {
  int index = ColumnIndex(name);
  if (!statement_ || index < 0) return 0;
  return sqlite3_column_int(statement_, index);
}

std::int64_t ResultCursor::Int64Column(std::string_view name) const {
  int index = ColumnIndex(name);
  if (!statement_ || index < 0) return 0;
  return sqlite3_column_int64(statement_, index);
}

bool ResultCursor::IsNull(std::string_view name) const {
  int index = ColumnIndex(name);
  // An unknown name or a finished cursor counts as NULL.
  return !statement_ || index < 0 || sqlite3_column_type(statement_, index) == SQLITE_NULL;
}

void ResultCursor::Finish() {
  if (statement_) sqlite3_finalize(statement_);
  statement_ = nullptr;
}

}  // namespace velquo
