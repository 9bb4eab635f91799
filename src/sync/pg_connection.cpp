/*
 * Wraps a libpq connection to the team's PostgreSQL server. It covers plain parameter queries,
 * batched pipelines, scripts and an asynchronous send/poll/finish path, plus LISTEN notifications
 * and a cancel handle. Every call passes parameters through Bind into libpq's arrays, turns libpq
 * failures into PgResult or PgError with the connection's trimmed message, and answers "not
 * connected" when there is no open connection. Send must be followed by Finish, with AnswerReady
 * or Socket used to wait, before another statement is sent. ConsumeInput comes before
 * DrainNotifications.
 */
#include "sync/pg_connection.h"

#include <libpq-fe.h>

#include <utility>

#include "sync/pg_url.h"

namespace velquo {
namespace {

// libpq's own message about a connection, without the trailing newline.
std::string ConnectionMessage(const PGconn* conn) {
  // PQconnectdbParams returns null only when libpq cannot allocate, hence that text.
  std::string message = conn != nullptr ? PQerrorMessage(conn) : "out of memory";
  while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) {
    message.pop_back();
  }
  return message;
}

struct Statement {
  std::vector<const char*> values;
  std::vector<int> lengths;
  std::vector<int> formats;
};

// The arrays point into `params`' strings, so the Statement must not outlive them. A value that is
// absent becomes SQL NULL; format 1 marks binary values, and libpq ignores lengths for text
// values.
Statement Bind(const PgParams& params) {
  Statement s;
  for (const PgValue& p : params) {
    s.values.push_back(p.value ? p.value->data() : nullptr);
    s.lengths.push_back(p.value ? static_cast<int>(p.value->size()) : 0);
    s.formats.push_back(p.binary ? 1 : 0);
  }
  return s;
}

}  // namespace

PgValue PgValue::Binary(std::string bytes) {
  PgValue v;
  v.value = std::move(bytes);
  v.binary = true;
  return v;
}

void PgCancel::Free::operator()(pg_cancel* c) const {
  PQfreeCancel(c);
}

// Success only means the cancel request was sent; the running statement may still finish.
bool PgCancel::Cancel(std::string* error) const {
  if (!cancel_) {
    if (error != nullptr) *error = "not connected";
    return false;
  }
  char buffer[256] = {};
  if (PQcancel(cancel_.get(), buffer, sizeof buffer) == 1) return true;
  if (error != nullptr) *error = buffer;
  return false;
}

PgConnection::~PgConnection() {
  Close();
}

// Nulling the source leaves its destructor's Close with nothing to finish.
PgConnection::PgConnection(PgConnection&& other) noexcept
    : conn_(std::exchange(other.conn_, nullptr)) {}

PgConnection& PgConnection::operator=(PgConnection&& other) noexcept {
  if (this != &other) {
    Close();
    conn_ = std::exchange(other.conn_, nullptr);
  }
  return *this;
}

// Close first, so a failed Open leaves the object disconnected rather than on the old server.
bool PgConnection::Open(std::string_view url, PgError* error, const std::string& password) {
  Close();
  std::string reason;
  if (!CheckPgUrl(url, &reason)) {
    if (error != nullptr) *error = PgError{reason, {}};
    return false;
  }
  const std::string timeout = std::to_string(kConnectTimeoutSeconds);
  const std::string dbname(url);
  // Ours first: the address's own settings, expanded from dbname, take their place.
  std::vector<const char*> keys = {
      "connect_timeout",  "keepalives",       "keepalives_idle", "keepalives_interval",
      "keepalives_count", "application_name", "dbname"};
  std::vector<const char*> values = {timeout.c_str(), "1",           "30", "10", "3",
                                     "velquo",        dbname.c_str()};
  // Text from the server is UTF-8 whatever the address or the environment says.
  keys.push_back("client_encoding");
  values.push_back("UTF8");
  if (!password.empty()) {
    keys.push_back("password");
    values.push_back(password.c_str());
  }
  keys.push_back(nullptr);
  values.push_back(nullptr);
  PGconn* conn = PQconnectdbParams(keys.data(), values.data(), 1);
  if (conn != nullptr && PQstatus(conn) == CONNECTION_OK) {
    // Server notices ("already exists, skipping") are not for the agent's terminal.
    PQsetNoticeProcessor(
        conn, [](void*, const char*) {}, nullptr);
    conn_ = conn;
    return true;
  }
  if (error != nullptr) {
    error->message = "cannot connect to " + RedactedPgUrl(url) + ": " + ConnectionMessage(conn);
    error->sqlstate.clear();
    error->needsPassword = conn != nullptr && PQconnectionNeedsPassword(conn) == 1;
  }
  // Runs on failure even when `conn` exists, which releases the half-made connection.
  PQfinish(conn);
  return false;
}

void PgConnection::Close() {
  if (conn_ != nullptr) PQfinish(conn_);
  conn_ = nullptr;
}

bool PgConnection::IsBroken() const {
  return conn_ == nullptr || PQstatus(conn_) == CONNECTION_BAD;
}

std::string PgConnection::User() const {
  const char* user = conn_ != nullptr ? PQuser(conn_) : nullptr;
  return user != nullptr ? user : "";
}

// A result with no PGresult: the fallback's text, or the connection's message when no fallback is
// given.
PgResult PgConnection::Take(std::string_view fallback) {
  return PgResult(nullptr, fallback.empty() ? ConnectionMessage(conn_) : std::string(fallback));
}

PgResult PgConnection::Exec(std::string_view sql, const PgParams& params) {
  if (conn_ == nullptr) return PgResult::Failure({"not connected", {}});
  const Statement s = Bind(params);
  const std::string text(sql);
  PGresult* r = PQexecParams(conn_, text.c_str(), static_cast<int>(params.size()), nullptr,
                             s.values.data(), s.lengths.data(), s.formats.data(), 0);
  return PgResult(r, ConnectionMessage(conn_));
}

// Sends every statement before reading any answer, so the batch costs one round trip. The answers
// come back in statement order, one per statement.
std::vector<PgResult> PgConnection::Pipeline(const std::vector<PgStatement>& statements) {
  std::vector<PgResult> answers;
  const auto failAll = [&](const std::string& why) {
    while (answers.size() < statements.size()) answers.push_back(PgResult::Failure({why, {}}));
    return std::move(answers);
  };
  if (conn_ == nullptr) return failAll("not connected");
  if (PQenterPipelineMode(conn_) != 1) return failAll(ConnectionMessage(conn_));
  bool sent = true;
  for (const PgStatement& statement : statements) {
    const Statement s = Bind(statement.params);
    // Once one send fails, `&&` skips the rest and nothing is read. With three statements and a
    // failed second send, all three come back as failures carrying the connection's message.
    sent = sent && PQsendQueryParams(conn_, statement.sql.c_str(),
                                     static_cast<int>(statement.params.size()), nullptr,
                                     s.values.data(), s.lengths.data(), s.formats.data(), 0) == 1;
  }
  sent = sent && PQpipelineSync(conn_) == 1;
  if (sent) {
    for (std::size_t i = 0; i < statements.size(); ++i) {
      PGresult* r = PQgetResult(conn_);
      if (r == nullptr) break;  // the connection is gone
      answers.emplace_back(r, ConnectionMessage(conn_));
      // Each statement's answer ends with a null.
      while (PGresult* extra = PQgetResult(conn_)) PQclear(extra);
    }
    // The sync's own answer.
    if (PGresult* sync = PQgetResult(conn_)) PQclear(sync);
  }
  const std::string why = ConnectionMessage(conn_);
  if (PQexitPipelineMode(conn_) != 1) {
    // Answers still unread: the connection cannot be trusted with another statement.
    Close();
  }
  // Fills only missing answers, so a full batch returns as it was read.
  return failAll(why.empty() ? "no answer from the server" : why);
}

PgResult PgConnection::ExecScript(std::string_view sql) {
  if (conn_ == nullptr) return PgResult::Failure({"not connected", {}});
  // PQexec accepts several statements separated by semicolons and reports only the last one's
  // result.
  return PgResult(PQexec(conn_, std::string(sql).c_str()), ConnectionMessage(conn_));
}

bool PgConnection::Send(std::string_view sql, const PgParams& params, PgError* error) {
  if (conn_ == nullptr) {
    if (error != nullptr) *error = PgError{"not connected", {}};
    return false;
  }
  const Statement s = Bind(params);
  if (PQsendQueryParams(conn_, std::string(sql).c_str(), static_cast<int>(params.size()), nullptr,
                        s.values.data(), s.lengths.data(), s.formats.data(), 0) == 1) {
    return true;
  }
  if (error != nullptr) *error = PgError{ConnectionMessage(conn_), {}};
  return false;
}

bool PgConnection::AnswerReady() {
  // True without a connection, so a waiting caller moves on to Finish and gets "not connected"
  // there.
  if (conn_ == nullptr) return true;
  PQconsumeInput(conn_);
  return PQisBusy(conn_) == 0;
}

PgResult PgConnection::Finish() {
  if (conn_ == nullptr) return PgResult::Failure({"not connected", {}});
  // Starts as a failure, so a send with no results still reports the connection's message.
  // Otherwise the last of the results is kept, and this call blocks until the server is done.
  PgResult last = Take({});
  while (PGresult* r = PQgetResult(conn_)) last = PgResult(r, ConnectionMessage(conn_));
  return last;
}

int PgConnection::Socket() const {
  return conn_ != nullptr ? PQsocket(conn_) : -1;
}

PgCancel PgConnection::CancelHandle() const {
  return PgCancel(conn_ != nullptr ? PQgetCancel(conn_) : nullptr);
}

bool PgConnection::Listen(std::string_view channel, PgError* error) {
  if (conn_ == nullptr) {
    if (error != nullptr) *error = PgError{"not connected", {}};
    return false;
  }
  // LISTEN takes no parameters, so the channel is quoted as an identifier, and the quoted copy is
  // released with PQfreemem.
  char* quoted = PQescapeIdentifier(conn_, channel.data(), channel.size());
  if (quoted == nullptr) {
    if (error != nullptr) *error = PgError{ConnectionMessage(conn_), {}};
    return false;
  }
  const std::string sql = std::string("LISTEN ") + quoted;
  PQfreemem(quoted);
  PgResult r = Exec(sql);
  if (!r.ok() && error != nullptr) *error = r.error();
  return r.ok();
}

bool PgConnection::ConsumeInput(PgError* error) {
  if (conn_ != nullptr && PQconsumeInput(conn_) == 1) return true;
  if (error != nullptr) *error = PgError{ConnectionMessage(conn_), {}};
  return false;
}

std::vector<PgNotification> PgConnection::DrainNotifications() {
  std::vector<PgNotification> out;
  if (conn_ == nullptr) return out;
  // Returns only notifications already read from the socket; ConsumeInput must run first to pick
  // up new ones.
  while (PGnotify* n = PQnotifies(conn_)) {
    out.push_back({n->relname, n->extra != nullptr ? n->extra : "", n->be_pid});
    PQfreemem(n);
  }
  return out;
}

}  // namespace velquo
