#include "store/sql_runner.h"

#include <sqlite3.h>
#include <fstream>

#include <string>

#include "common/utf8_path.h"
#include "store/like_function.h"

namespace velquo {
namespace {

// How long a statement waits for another process (the command line importing while the
// window is open) to release the file before it fails as locked.
constexpr int kBusyTimeoutMs = 3000;

std::string Concat(std::initializer_list<std::string_view> parts) {
  std::string out;
  for (std::string_view part : parts) out.append(part);
  return out;
}

}  // namespace

SqlRunner::~SqlRunner() {
  Close();
}

bool SqlRunner::OpenWith(const std::filesystem::path& path, int flags) {
  Close();
  sqlite3* db = nullptr;
  // SQLite takes UTF-8 file names on every system.
  int rc = sqlite3_open_v2(PathUtf8(path).c_str(), &db, flags, nullptr);
  if (rc != SQLITE_OK) {
    lastError_ = Concat({"错误信息：", db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)});
    lastErrorCode_ = rc;
    sqlite3_close(db);
    return false;
  }
  db_ = db;
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);
  RegisterLikeFunction(db_);
  lastError_.clear();
  lastErrorCode_ = SQLITE_OK;
  return true;
}

bool SqlRunner::Open(const std::filesystem::path& path) {
  if (!std::ifstream(path, std::ios::binary).is_open()) {
    Close();
    lastError_ = "错误信息：" + std::string(sqlite3_errstr(SQLITE_CANTOPEN));
    lastErrorCode_ = SQLITE_CANTOPEN;
    return false;
  }
  return OpenWith(path, SQLITE_OPEN_READWRITE);
}

bool SqlRunner::OpenForCreation(const std::filesystem::path& path) {
  return OpenWith(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
}

bool SqlRunner::Close() {
  ForgetExecStatement();
  if (!db_) return true;
  // Cursors handed out finalise their statements themselves; close_v2 waits for them.
  bool ok = sqlite3_close_v2(db_) == SQLITE_OK;
  db_ = nullptr;
  return ok;
}

void SqlRunner::RecordError(int code, std::string_view sql) {
  lastError_ = SqlErrorText(db_, code, sql);
  lastErrorCode_ = code;
}

bool SqlRunner::LastErrorWasBusy() const {
  const int primary = lastErrorCode_ & 0xFF;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

sqlite3_stmt* SqlRunner::Prepare(std::string_view sql, SqlParams params) {
  if (!db_) {
    RecordError(SQLITE_MISUSE, sql);
    return nullptr;
  }
  sqlite3_stmt* statement = nullptr;
  int rc = sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &statement, nullptr);
  if (rc != SQLITE_OK) {
    RecordError(rc, sql);
    sqlite3_finalize(statement);
    return nullptr;
  }
  if (!Bind(statement, sql, params)) {
    sqlite3_finalize(statement);
    return nullptr;
  }
  return statement;
}

bool SqlRunner::Bind(sqlite3_stmt* statement, std::string_view sql, SqlParams params) {
  int index = 1;
  for (const SqlValue& value : params) {
    int rc;
    if (const auto* number = std::get_if<std::int64_t>(&value)) {
      rc = sqlite3_bind_int64(statement, index, *number);
    } else if (const auto* text = std::get_if<std::string_view>(&value)) {
      rc = sqlite3_bind_text64(statement, index, text->data(), text->size(), SQLITE_TRANSIENT,
                               SQLITE_UTF8);
    } else {
      rc = sqlite3_bind_null(statement, index);
    }
    if (rc != SQLITE_OK) {
      RecordError(rc, sql);
      return false;
    }
    ++index;
  }
  return true;
}

void SqlRunner::ForgetExecStatement() {
  sqlite3_finalize(execStatement_);
  execStatement_ = nullptr;
  execSql_.clear();
}

bool SqlRunner::Exec(std::string_view sql, SqlParams params) {
  // The statement of the last call is kept prepared: an import runs one insert per row.
  if (execStatement_ != nullptr && db_ && sql == execSql_) {
    sqlite3_clear_bindings(execStatement_);
    if (!Bind(execStatement_, sql, params)) return false;
  } else {
    ForgetExecStatement();
    execStatement_ = Prepare(sql, params);
    if (!execStatement_) return false;
    execSql_ = sql;
  }
  int rc;
  while ((rc = sqlite3_step(execStatement_)) == SQLITE_ROW) {
  }
  if (rc != SQLITE_DONE) RecordError(rc, sql);
  sqlite3_reset(execStatement_);
  return rc == SQLITE_DONE;
}

bool SqlRunner::Insert(std::string_view table, std::string_view columns, std::string_view values,
                       SqlParams params, int* newId) {
  if (newId) *newId = 0;
  if (!Exec(Concat({"insert into ", table, "(", columns, ") ", "values(", values, ")"}), params)) {
    return false;
  }
  if (newId) *newId = static_cast<int>(sqlite3_last_insert_rowid(db_));
  return true;
}

bool SqlRunner::Update(std::string_view table, std::string_view setClause,
                       std::string_view whereClause, SqlParams params) {
  return Exec(Concat({"update ", table, " set ", setClause, " where ", whereClause}), params);
}

bool SqlRunner::Remove(std::string_view table, std::string_view whereClause, SqlParams params) {
  return Exec(Concat({"delete from ", table, " where ", whereClause}), params);
}

ResultCursor SqlRunner::Query(std::string_view sql, SqlParams params) {
  sqlite3_stmt* statement = Prepare(sql, params);
  return statement ? ResultCursor(statement) : ResultCursor::Failure(lastError_);
}

std::int64_t SqlRunner::DataVersion() {
  ResultCursor cursor = Query("PRAGMA data_version");
  return cursor.Next() ? cursor.Int64Column("data_version") : -1;
}

std::int64_t SqlRunner::TotalChanges() const {
  return db_ ? sqlite3_total_changes64(db_) : 0;
}

bool SqlRunner::Begin() {
  // Every transaction here writes. Taking the write lock at the start waits (busy timeout) for
  // another process's write; a deferred one that read first would fail at once as locked when
  // it came to write while the other was writing, since neither can then wait for the other.
  return Exec("BEGIN IMMEDIATE TRANSACTION ");
}
bool SqlRunner::Commit() {
  return Exec("COMMIT TRANSACTION ");
}
bool SqlRunner::Rollback() {
  return Exec("ROLLBACK TRANSACTION ");
}

}  // namespace velquo
