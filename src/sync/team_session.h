#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sync/pg_connection.h"
#include "sync/team_server.h"

namespace velquo {

class PhraseStore;
class SqlRunner;

// What a session's exchange with the server brought that the agent should hear of.
struct SessionNews {
  std::vector<std::string> conflicts;  // local versions kept as conflict copies
  std::vector<std::string> refused;    // edits the server refused, kept as conflict copies
  std::vector<std::string> folded;     // categories made here that the team already had
  int pulled = 0;                      // rows taken from the server
  int pushed = 0;                      // edits the server stored
};

// One connection between the library and its team server, and the steps of a sync over it:
// connect (check the role, listen), pull and apply, send the outbox, send the uses. Each step
// says why it failed; after a failure the caller closes the session and starts again later.
class TeamSession {
 public:
  TeamSession(PhraseStore& store, std::filesystem::path dataDir);

  // Connects to `url` (a password, when given, only for this connection), checks that the
  // login is a member, records its role and listens for changes.
  bool Connect(const std::string& url, const std::string& password, std::string* error);
  void Close();
  bool IsOpen() const { return pg_.IsOpen(); }
  int Socket() const { return pg_.Socket(); }

  // Pulls what changed since the library's revision and applies it (attachments fetched
  // first: a file that does not match its SHA-256 stops the pull before the library changes).
  bool Pull(SessionNews* news, std::string* error);
  // Sends the waiting edits in order; with `oneBatch` all in one transaction on the server.
  bool Push(bool oneBatch, SessionNews* news, std::string* error);
  // Sends the waiting uses of team phrases.
  bool SendUses(std::string* error);
  // Pull, Push and SendUses.
  bool SyncAll(SessionNews* news, std::string* error);
  // Whether the library holds edits or uses of team phrases not yet sent (true when it
  // cannot tell).
  bool HasLocalWork();
  // Reads what the socket holds; true in `changed` when the server announced a revision newer
  // than the library's.
  bool TakeNotifications(bool* changed, std::string* error);
  // One round trip answered within `deadline`; a server that does not answer in time counts
  // as lost even while TCP keepalives still pass.
  bool Heartbeat(std::chrono::milliseconds deadline, std::string* error);
  // The server's calls, for a command that sends more than the outbox; null when closed.
  TeamServer* Server() { return server_.get(); }

 private:
  bool CacheAttachments(const std::vector<TeamPhrase>& phrases, std::string* error);
  bool Local(const std::function<bool(SqlRunner&)>& work, std::string* error);

  PhraseStore& store_;
  std::filesystem::path dataDir_;
  PgConnection pg_;
  std::unique_ptr<TeamServer> server_;
};

}  // namespace velquo
