/*
 * Wraps one libpq result so it is freed once and reads either as ok or as an error. The
 * constructor sorts a result by its status into success or a PgError built from the server's
 * diagnostic fields; Failure makes an error with no result behind it. The accessors read cells in
 * libpq's text form and treat a missing result as zero rows whose cells are all NULL.
 */
#include "sync/pg_result.h"

#include <libpq-fe.h>

#include <cstdlib>

namespace velquo {

void PgResult::Free::operator()(pg_result* r) const {
  PQclear(r);
}

// A null result means libpq produced no answer; the fallback, else a fixed text, becomes the
// message so ok() is false.
PgResult::PgResult(pg_result* result, std::string fallback) : result_(result) {
  if (result == nullptr) {
    error_.message = fallback.empty() ? "no answer from the server" : std::move(fallback);
    return;
  }
  const ExecStatusType status = PQresultStatus(result);
  // Only these statuses leave the message empty; any other, an empty query or an aborted pipeline
  // statement among them, becomes an error below.
  if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK || status == PGRES_COPY_IN ||
      status == PGRES_COPY_OUT) {
    return;
  }
  const char* primary = PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY);
  const char* detail = PQresultErrorField(result, PG_DIAG_MESSAGE_DETAIL);
  const char* state = PQresultErrorField(result, PG_DIAG_SQLSTATE);
  if (primary != nullptr) {
    error_.message = primary;
    if (detail != nullptr) error_.message += std::string(" (") + detail + ")";
  } else {
    error_.message = PQresultErrorMessage(result);
    while (!error_.message.empty() && error_.message.back() == '\n') error_.message.pop_back();
  }
  // ok() tests the message for emptiness, so an error with no text at all gets the status name
  // instead.
  if (error_.message.empty()) error_.message = PQresStatus(status);
  if (state != nullptr) error_.sqlstate = state;
}

PgResult PgResult::Failure(PgError error) {
  PgResult r;
  r.error_ = std::move(error);
  if (r.error_.message.empty()) r.error_.message = "failed";
  return r;
}

int PgResult::Rows() const {
  return result_ ? PQntuples(result_.get()) : 0;
}

int PgResult::Columns() const {
  return result_ ? PQnfields(result_.get()) : 0;
}

std::int64_t PgResult::Affected() const {
  if (!result_) return 0;
  const char* n = PQcmdTuples(result_.get());
  // PQcmdTuples gives an empty string for commands that carry no count, read here as 0.
  return (n == nullptr || *n == '\0') ? 0 : std::strtoll(n, nullptr, 10);
}

std::string PgResult::Tag() const {
  return result_ ? std::string(PQcmdStatus(result_.get())) : std::string();
}

// With no result every cell reads as NULL, which keeps Text, Int, Bool and Bytes from reaching a
// null pointer.
bool PgResult::IsNull(int row, int column) const {
  return !result_ || PQgetisnull(result_.get(), row, column) != 0;
}

std::string PgResult::Text(int row, int column) const {
  if (IsNull(row, column)) return {};
  return std::string(PQgetvalue(result_.get(), row, column),
                     static_cast<std::size_t>(PQgetlength(result_.get(), row, column)));
}

std::int64_t PgResult::Int(int row, int column) const {
  return IsNull(row, column) ? 0
                             : std::strtoll(PQgetvalue(result_.get(), row, column), nullptr, 10);
}

bool PgResult::Bool(int row, int column) const {
  return !IsNull(row, column) && PQgetvalue(result_.get(), row, column)[0] == 't';
}

std::string PgResult::Bytes(int row, int column) const {
  if (IsNull(row, column)) return {};
  std::size_t length = 0;
  unsigned char* raw = PQunescapeBytea(
      reinterpret_cast<const unsigned char*>(PQgetvalue(result_.get(), row, column)), &length);
  // A value libpq cannot decode reads as empty, the same as NULL.
  if (raw == nullptr) return {};
  std::string bytes(reinterpret_cast<const char*>(raw), length);
  PQfreemem(raw);
  return bytes;
}

}  // namespace velquo
