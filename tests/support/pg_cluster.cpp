/*
 * Finds the newest installed server, runs initdb and then postgres through setpriv, and polls a
 * socket connection until the server answers. Each step that fails stores a reason in error_ and
 * returns early, leaving pid_ at -1, so ok() is false. The destructor stops and reaps the server
 * and deletes the directory. CreateDatabase numbers the databases it makes from a counter, and
 * SharedPgCluster hands out one static instance.
 */
#include "support/pg_cluster.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>
#include <vector>

#include "support/free_port.h"
#include "support/run_program.h"
#include "sync/pg_connection.h"

namespace velquo::testing {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kUnprivileged = 65534;  // Debian's "nobody": PostgreSQL refuses root

// The newest installed server's programs (/usr/lib/postgresql/VERSION/bin).
fs::path ServerBin() {
  // Version directory names are compared as numbers, so 10 sorts after 9, where text order would
  // put it first.
  std::vector<fs::path> found;
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator("/usr/lib/postgresql", ec)) {
    if (fs::exists(e.path() / "bin" / "initdb")) found.push_back(e.path() / "bin");
  }
  std::sort(found.begin(), found.end(), [](const fs::path& a, const fs::path& b) {
    return std::stoi(a.parent_path().filename()) < std::stoi(b.parent_path().filename());
  });
  return found.empty() ? fs::path() : found.back();
}

// `argv` as the account the server runs under, dying with the test program.
std::vector<std::string> AsServerAccount(std::vector<std::string> argv) {
  // With --pdeathsig KILL the server is killed if the test program dies, so no server outlives a
  // crashed run.
  std::vector<std::string> prefix = {"setpriv", "--pdeathsig", "KILL"};
  // Only root switches to the unprivileged account; any other user runs the server as itself.
  if (geteuid() == 0) {
    const std::string id = std::to_string(kUnprivileged);
    prefix.insert(prefix.end(), {"--reuid", id, "--regid", id, "--clear-groups"});
  }
  prefix.insert(prefix.end(), argv.begin(), argv.end());
  return prefix;
}

}  // namespace

PgCluster::PgCluster() {
  const fs::path bin = ServerBin();
  if (bin.empty()) {
    error_ = "no PostgreSQL server in /usr/lib/postgresql (scripts/install-deps.sh installs it)";
    return;
  }
  std::string tmpl = (fs::temp_directory_path() / "velquo-pg-XXXXXX").string();
  if (mkdtemp(tmpl.data()) == nullptr) {
    error_ = "no temporary directory";
    return;
  }
  dir_ = tmpl;
  // As root the directory is handed to the server account, which must create its data and socket
  // there.
  if (geteuid() == 0 && chown(dir_.c_str(), kUnprivileged, kUnprivileged) != 0) {
    error_ = "cannot hand the temporary directory to the server account";
    return;
  }
  const std::string data = (dir_ / "data").string();
  std::string log;
  RunOptions quiet;
  quiet.err = &log;
  // Local socket logins are trusted and TCP logins need scram passwords, which is what Url and
  // TcpUrl rely on; --no-sync skips flushing to disk.
  if (RunProgram(AsServerAccount({(bin / "initdb").string(), "-D", data, "-U", "postgres", "-E",
                                  "UTF8", "--locale=C", "--no-sync", "--auth-local=trust",
                                  "--auth-host=scram-sha-256"}),
                 &log, quiet) != 0) {
    error_ = "initdb failed: " + log;
    return;
  }
  port_ = FreePort();
  // -k puts the socket in dir_, which Url names as host; the -c settings drop durability for speed
  // and allow many test connections.
  pid_ = StartProgram(AsServerAccount(
      {(bin / "postgres").string(), "-D", data, "-p", std::to_string(port_), "-k", dir_.string(),
       "-c", "listen_addresses=127.0.0.1", "-c", "fsync=off", "-c", "synchronous_commit=off", "-c",
       "full_page_writes=off", "-c", "max_connections=200"}));
  if (pid_ <= 0) {
    error_ = "the server did not start";
    pid_ = -1;
    return;
  }
  // Tries to connect every 50 ms for up to 30 s; a waitpid that returns pid_ means the server
  // already exited, so waiting longer is pointless.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  PgConnection probe;
  PgError why;
  while (!probe.Open(Url("postgres"), &why)) {
    if (std::chrono::steady_clock::now() > deadline || waitpid(pid_, nullptr, WNOHANG) == pid_) {
      error_ = "the server did not answer: " + why.message;
      // The server is killed and reaped so that no child process is left behind.
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
      pid_ = -1;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

PgCluster::~PgCluster() {
  if (pid_ > 0) {
    kill(pid_, SIGINT);  // fast shutdown: open sessions are ended
    waitpid(pid_, nullptr, 0);
  }
  std::error_code ec;
  if (!dir_.empty()) fs::remove_all(dir_, ec);
}

// A host that is a directory path makes the client connect through the socket file in it.
std::string PgCluster::Url(const std::string& database, const std::string& role) const {
  return "host=" + dir_.string() + " port=" + std::to_string(port_) + " dbname=" + database +
         " user=" + role;
}

std::string PgCluster::TcpUrl(const std::string& database, const std::string& role) const {
  return "postgresql://" + role + "@127.0.0.1:" + std::to_string(port_) + "/" + database;
}

bool PgCluster::Sql(const std::string& database, const std::string& sql) {
  PgConnection pg;
  PgError why;
  if (!pg.Open(Url(database), &why)) {
    error_ = why.message;
    return false;
  }
  PgResult r = pg.ExecScript(sql);
  if (!r.ok()) error_ = r.error().message;
  return r.ok();
}

// The counter is raised before use, so the first call makes t1; with from given, the new database
// is copied from it.
std::string PgCluster::CreateDatabase(const std::string& from) {
  const std::string name = "t" + std::to_string(++databases_);
  const std::string copy = from.empty() ? "" : " TEMPLATE " + from;
  return Sql("postgres", "CREATE DATABASE " + name + copy) ? name : std::string();
}

// A function-local static: built on the first call and destroyed when the program exits.
PgCluster& SharedPgCluster() {
  static PgCluster cluster;
  return cluster;
}

}  // namespace velquo::testing
