#pragma once

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

#include "store/result_cursor.h"

struct sqlite3;

namespace velquo {

// A value bound to a "?" of a statement: NULL, an integer or a UTF-8 text.
using SqlValue = std::variant<std::nullptr_t, std::int64_t, std::string_view>;
using SqlParams = std::initializer_list<SqlValue>;

// One SQLite connection and the statement shapes the store uses. Values always travel as
// bound parameters. Not thread-safe: the owner serialises calls.
class SqlRunner {
 public:
  SqlRunner() = default;
  ~SqlRunner();
  SqlRunner(const SqlRunner&) = delete;
  SqlRunner& operator=(const SqlRunner&) = delete;

  // Opens an existing database file, closing whatever was open; a missing file fails without
  // creating anything.
  bool Open(const std::filesystem::path& path);
  // Opens `path`, creating an empty database file when it is missing.
  bool OpenForCreation(const std::filesystem::path& path);
  bool Close();
  bool IsOpen() const { return db_ != nullptr; }

  // "insert into TABLE(COLUMNS) values(VALUES)"; `newId` gets the new row's id.
  bool Insert(std::string_view table, std::string_view columns, std::string_view values,
              SqlParams params, int* newId = nullptr);
  // "update TABLE set SET where WHERE".
  bool Update(std::string_view table, std::string_view setClause, std::string_view whereClause,
              SqlParams params);
  // "delete from TABLE where WHERE".
  bool Remove(std::string_view table, std::string_view whereClause, SqlParams params);
  // Runs one statement.
  bool Exec(std::string_view sql, SqlParams params = {});
  // Prepares a SELECT; when preparing fails the cursor has no rows and is Failed().
  ResultCursor Query(std::string_view sql, SqlParams params = {});

  // Changes when another connection commits to the file.
  std::int64_t DataVersion();
  // Rows this connection inserted, updated or deleted since it opened.
  std::int64_t TotalChanges() const;

  // A write transaction: it holds the file's write lock from the start.
  bool Begin();
  bool Commit();
  bool Rollback();

  // "错误信息：" + SQLite's message + " Sql语句：" + the statement, of the last failure.
  const std::string& LastError() const { return lastError_; }
  // The last failure was another connection holding the file past the busy timeout.
  bool LastErrorWasBusy() const;

 private:
  bool OpenWith(const std::filesystem::path& path, int flags);
  sqlite3_stmt* Prepare(std::string_view sql, SqlParams params);
  bool Bind(sqlite3_stmt* statement, std::string_view sql, SqlParams params);
  void ForgetExecStatement();
  void RecordError(int code, std::string_view sql);

  sqlite3* db_ = nullptr;
  std::string lastError_;
  int lastErrorCode_ = 0;
  sqlite3_stmt* execStatement_ = nullptr;  // the last Exec's statement, kept prepared
  std::string execSql_;
};

}  // namespace velquo
