#pragma once

#include <cstdint>
#include <memory>
#include <string>

struct pg_result;

namespace velquo {

// Why a PostgreSQL call failed: the server's message (or libpq's, when the server was never
// reached) and the five-character SQLSTATE, empty when there is none. Messages never carry a
// password.
struct PgError {
  std::string message;
  std::string sqlstate;
  // The server asked for a password and none was given (the command line may prompt).
  bool needsPassword = false;
};

// SQLSTATEs the client acts on.
inline constexpr const char* kSqlStateInsufficientPrivilege = "42501";
inline constexpr const char* kSqlStateUniqueViolation = "23505";
inline constexpr const char* kSqlStateUndefinedTable = "42P01";
inline constexpr const char* kSqlStateInvalidSchemaName = "3F000";
inline constexpr const char* kSqlStateQueryCanceled = "57014";
inline constexpr const char* kSqlStateCheckViolation = "23514";
inline constexpr const char* kSqlStateRaise = "P0001";

// The owned outcome of one statement: its rows (all values in text form) or its error.
class PgResult {
 public:
  // No statement: ok, with no rows.
  PgResult() = default;
  // Takes `result` (may be null: then `fallback` is the error).
  PgResult(pg_result* result, std::string fallback);
  static PgResult Failure(PgError error);

  bool ok() const { return error_.message.empty(); }
  const PgError& error() const { return error_; }

  int Rows() const;
  int Columns() const;
  // Rows an INSERT, UPDATE or DELETE changed; 0 for other statements.
  std::int64_t Affected() const;
  // The command tag ("INSERT 0 1", "ROLLBACK" for a COMMIT of a failed transaction).
  std::string Tag() const;
  bool IsNull(int row, int column) const;
  // The value as text; empty for NULL.
  std::string Text(int row, int column) const;
  std::int64_t Int(int row, int column) const;
  bool Bool(int row, int column) const;
  // A bytea value, decoded from its text form.
  std::string Bytes(int row, int column) const;

 private:
  struct Free {
    void operator()(pg_result* r) const;
  };
  std::unique_ptr<pg_result, Free> result_;
  PgError error_;
};

}  // namespace velquo
