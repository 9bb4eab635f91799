/*
 * Implements TeamDesk: one desktop library in its own temporary directory, joined to a team URL
 * when it is built. Sync runs a single TeamSession exchange, and StartEngine runs a SyncEngine
 * whose status callback stores each status under statusMutex_ for LastStatus to read. Local reads
 * go through store_.WithConnection and wrap the given SQL so one column can be read. Id, text and
 * conflict-copy lookups build their SQL from uuid strings.
 */
#include "tests/team/team_desk.h"

#include <gtest/gtest.h>

#include "store/team_tables.h"

namespace velquo::testing {

// The store must be started before Join can record the team URL in it; EXPECT lets construction
// finish even if either step fails.
TeamDesk::TeamDesk(const std::string& url) : url_(url) {
  EXPECT_TRUE(store_.StartUp(dir_.path()));
  EXPECT_TRUE(
      store_.WithConnection([&](SqlRunner& sql) { return team_outbox::Join(sql, url); }, true));
}

TeamDesk::~TeamDesk() {
  // The destructor body runs before any member is destroyed, so the engine is gone before the
  // store it writes to.
  StopEngine();
}

std::vector<std::string> TeamDesk::Values(const std::string& sql) {
  // Through the desktop's own connection, which waits while the engine writes.
  std::vector<std::string> values;
  EXPECT_TRUE(store_.WithConnection(
      [&](SqlRunner& runner) {
        // Wrapping the query as q(v) lets any single-column select be read through the column name
        // "v".
        ResultCursor cursor = runner.Query("with q(v) as (" + sql + ") select v from q");
        while (cursor.Next()) values.push_back(cursor.TextColumn("v"));
        return !cursor.Failed();
      },
      false))
      << sql;
  return values;
}

std::string TeamDesk::Value(const std::string& sql) {
  const auto values = Values(sql);
  // Empty string when the query returns no rows.
  return values.empty() ? std::string() : values[0];
}

bool TeamDesk::Sync(std::string* error, SessionNews* news) {
  TeamSession session(store_, dir_.path());
  std::string failure;
  SessionNews ignored;
  // SyncAll runs only after Connect succeeds; when news is null, a local sink takes the session's
  // news.
  const bool ok =
      session.Connect(url_, {}, &failure) && session.SyncAll(news ? news : &ignored, &failure);
  // The error is written even on success, when `failure` is still empty.
  if (error) *error = failure;
  return ok;
}

void TeamDesk::StartEngine() {
  SyncEngine::Options options;
  options.dataDir = dir_.path();
  // Short heartbeat, deadline and retry intervals keep online/offline changes well inside the
  // tests' 10–15 second waits.
  options.heartbeatEvery = std::chrono::milliseconds(300);
  options.heartbeatDeadline = std::chrono::milliseconds(2000);
  options.firstRetry = std::chrono::milliseconds(50);
  options.lastRetry = std::chrono::milliseconds(200);
  // The callback and LastStatus both take statusMutex_, so status_ is never read while being
  // written.
  engine_ = std::make_unique<SyncEngine>(options, [this](const SyncStatus& status) {
    std::lock_guard lock(statusMutex_);
    status_ = status;
  });
  std::string error;
  EXPECT_TRUE(engine_->Start(&error)) << error;
}

void TeamDesk::StopEngine() {
  // Destroys the engine; does nothing when none is running.
  engine_.reset();
}

void TeamDesk::Wake() {
  if (engine_) engine_->Wake();
}

SyncStatus TeamDesk::LastStatus() {
  std::lock_guard lock(statusMutex_);
  return status_;
}

TeamState TeamDesk::State() {
  return team_outbox::StateOf(store_);
}

int TeamDesk::Waiting() {
  // Stays -1 if the connection callback never runs.
  int waiting = -1;
  store_.WithConnection(
      [&](SqlRunner& sql) {
        waiting = team_outbox::Waiting(sql);
        return true;
      },
      false);
  return waiting;
}

int TeamDesk::LocalId(const std::string& table, const std::string& uuid) {
  // coalesce(max(id), 0) returns 0 when no row has this uuid.
  return std::stoi(Value("select coalesce(max(id), 0) from " + table + " where uuid = '" + uuid + "'"));
}

int TeamDesk::PhraseId(const std::string& uuid) {
  return LocalId("huashu", uuid);
}

int TeamDesk::CategoryId(const std::string& uuid) {
  return LocalId("class", uuid);
}

std::string TeamDesk::PhraseText(const std::string& uuid) {
  return Value("select title || '|' || content from huashu where uuid = '" + uuid + "'");
}

std::vector<std::string> TeamDesk::ConflictCopies() {
  // Conflict copies are the phrases in the kConflictCategory category that has no uuid, that is
  // the local one rather than a team one, listed in id order.
  return Values(
      "select h.title || '|' || h.content from huashu h join class c on c.id = h.class where "
      "c.title = '" +
      std::string(team_tables::kConflictCategory) + "' and c.uuid is null order by h.id");
}

}  // namespace velquo::testing
