#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sync/pg_result.h"

struct pg_conn;
struct pg_cancel;

namespace velquo {

// A value bound to a "$n" of a statement: NULL, text, or raw bytes (sent in binary, for bytea).
struct PgValue {
  std::optional<std::string> value;
  bool binary = false;

  PgValue() = default;  // NULL
  PgValue(std::nullptr_t) {}
  PgValue(std::string_view text) : value(std::string(text)) {}
  PgValue(const std::string& text) : value(text) {}
  PgValue(const char* text) : value(std::string(text)) {}
  PgValue(std::int64_t number) : value(std::to_string(number)) {}
  PgValue(int number) : value(std::to_string(number)) {}
  PgValue(bool flag) : value(flag ? "true" : "false") {}
  static PgValue Binary(std::string bytes);
};
using PgParams = std::vector<PgValue>;

// One statement of a pipeline.
struct PgStatement {
  std::string sql;
  PgParams params = {};
};

// One NOTIFY received on a channel we listen on.
struct PgNotification {
  std::string channel;
  std::string payload;
  int senderPid = 0;
};

// Cancels the statement running on a connection, from any thread (libpq's PQcancel is safe
// there, unlike the connection itself).
class PgCancel {
 public:
  explicit PgCancel(pg_cancel* cancel) : cancel_(cancel) {}
  // False, with the reason, when the request could not be sent.
  bool Cancel(std::string* error = nullptr) const;
  bool valid() const { return cancel_ != nullptr; }

 private:
  struct Free {
    void operator()(pg_cancel* c) const;
  };
  std::unique_ptr<pg_cancel, Free> cancel_;
};

// One libpq connection. Values always travel as bound parameters. Not thread-safe: the owner
// serialises calls (except through a PgCancel).
class PgConnection {
 public:
  static constexpr int kConnectTimeoutSeconds = 10;

  PgConnection() = default;
  ~PgConnection();
  PgConnection(const PgConnection&) = delete;
  PgConnection& operator=(const PgConnection&) = delete;
  PgConnection(PgConnection&& other) noexcept;
  PgConnection& operator=(PgConnection&& other) noexcept;

  // Connects to `url` with a connect timeout and TCP keepalives (the address's own settings,
  // sslmode among them, are kept). `password` comes from a prompt; without it libpq's own means
  // (~/.pgpass, PGPASSFILE) apply. False with the reason; error->needsPassword when the server
  // asked for one that was not given.
  bool Open(std::string_view url, PgError* error, const std::string& password = {});
  void Close();
  bool IsOpen() const { return conn_ != nullptr; }
  // The connection was lost (a failed statement or read said so).
  bool IsBroken() const;
  // The login role.
  std::string User() const;

  // One statement (PQexecParams; results in text form).
  PgResult Exec(std::string_view sql, const PgParams& params = {});
  // Statements sent together and answered together (libpq's pipeline mode): one round trip
  // for all. An answer for each, in order; after one fails, the rest fail unrun. A transaction
  // begun in it and left open by a failure is the caller's to roll back.
  std::vector<PgResult> Pipeline(const std::vector<PgStatement>& statements);
  // Several statements with no parameters in one call (schema scripts).
  PgResult ExecScript(std::string_view sql);
  // Sends one statement without waiting for its answer (a test holds a lock with it); the
  // answer is read with Finish.
  bool Send(std::string_view sql, const PgParams& params, PgError* error);
  // Whether the sent statement's answer is all in (reads what the socket has).
  bool AnswerReady();
  // Waits for the answer of Send.
  PgResult Finish();

  // The socket to poll(); -1 when not connected.
  int Socket() const;
  PgCancel CancelHandle() const;

  // LISTEN on `channel` (an identifier, quoted here).
  bool Listen(std::string_view channel, PgError* error);
  // Reads whatever the socket holds; false when the connection broke.
  bool ConsumeInput(PgError* error);
  // The notifications read so far, oldest first.
  std::vector<PgNotification> DrainNotifications();

 private:
  PgResult Take(std::string_view fallback);

  pg_conn* conn_ = nullptr;
};

}  // namespace velquo
