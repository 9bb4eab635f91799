#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>

namespace velquo::testing {

// A throwaway PostgreSQL server for one test program: initdb into a temporary directory, the
// server started on a free port with its socket in that directory (as the unprivileged
// "nobody" when the tests run as root), stopped by its pid and removed with the object.
// Local socket logins are trusted; TCP logins on 127.0.0.1 need a password.
class PgCluster {
 public:
  PgCluster();
  ~PgCluster();
  PgCluster(const PgCluster&) = delete;
  PgCluster& operator=(const PgCluster&) = delete;

  // The server answers; `Error()` says why not.
  bool ok() const { return pid_ > 0; }
  const std::string& Error() const { return error_; }
  int port() const { return port_; }

  // A fresh database: empty, or a copy of `from` (which nobody may be connected to); "" when
  // it could not be made (`Error()` says why).
  std::string CreateDatabase(const std::string& from = {});
  // A connection address for `role` over the local socket (trusted).
  std::string Url(const std::string& database, const std::string& role = "postgres") const;
  // The same over TCP, where a password is needed.
  std::string TcpUrl(const std::string& database, const std::string& role) const;
  // Runs SQL as the superuser in `database`; false with the reason in `Error()`.
  bool Sql(const std::string& database, const std::string& sql);

 private:
  std::filesystem::path dir_;
  int port_ = 0;
  pid_t pid_ = -1;
  int databases_ = 0;
  std::string error_;
};

// The one cluster of this test program, started on first use.
PgCluster& SharedPgCluster();

}  // namespace velquo::testing
