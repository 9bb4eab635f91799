#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/team_rows.h"

namespace velquo {

class PhraseStore;
class SqlRunner;

// What the library remembers of its team between runs (never a password).
struct TeamState {
  bool joined = false;
  std::string url;              // without its password
  std::int64_t lastRev = 0;     // the server revision the library holds
  std::string role;             // "admin", "editor" or "agent" as last checked
  std::int64_t lastOnline = 0;  // seconds since 1970 of the last good exchange; 0 never
  std::string status;           // the last failure, empty while all is well
};

// Uses of team phrases taken together under one id, so that a replay counts once.
struct TeamUseBatch {
  std::string id;
  struct Use {
    std::string uuid;
    std::int64_t day = 0;
    std::int64_t count = 0;
  };
  std::vector<Use> uses;
};

// The sync state, the outbox and the waiting uses, on a connection the caller holds.
namespace team_outbox {

TeamState State(SqlRunner& sql);
// The same, read on `store`'s connection.
TeamState StateOf(PhraseStore& store);
// Joins `url` (already without its password): a different team starts from revision 0.
bool Join(SqlRunner& sql, std::string_view url);
bool SetRole(SqlRunner& sql, std::string_view role);
bool SetLastRev(SqlRunner& sql, std::int64_t revision);
bool SetOnline(SqlRunner& sql, std::int64_t now);
bool SetStatus(SqlRunner& sql, std::string_view status);
// Forgets the team: its rows, bases, state and waiting uses go; edits still waiting are kept
// as conflict copies first, so nothing typed is lost. `kept` gets their number.
bool Leave(SqlRunner& sql, int* kept);

// The waiting edits, oldest first; none with `error` when they cannot be read.
std::optional<std::vector<OutboxEntry>> Entries(SqlRunner& sql, std::string* error = nullptr);
// -1 when the outbox cannot be read.
int Waiting(SqlRunner& sql);
// Whether edits or uses wait to be sent.
bool HasWork(SqlRunner& sql);
// The last waiting edit of `uuid`.
std::optional<OutboxEntry> LastFor(SqlRunner& sql, std::string_view uuid);
bool DropFor(SqlRunner& sql, std::string_view uuid);
// The server stored `entry` at `revision`: it leaves the outbox and becomes the row's base.
bool Applied(SqlRunner& sql, const OutboxEntry& entry, std::int64_t revision);
// The server refused `entry`: its values are kept as a conflict copy, the row shows its base
// again (a row the server never had leaves the library). `localFile` gives a phrase's `file`
// column for its attachments.
bool Refused(SqlRunner& sql, const OutboxEntry& entry,
             const std::function<std::string(const TeamRow&)>& localFile);
// A category created here whose title the team already has is folded into the team's: its
// phrases and waiting edits move there and its own creation is dropped. `folded` gets the
// titles.
bool FoldDuplicateCategories(SqlRunner& sql, std::vector<std::string>* folded);

// The batch to send: the one sent before and not yet confirmed, or the uses waiting now.
std::optional<TeamUseBatch> TakeUseBatch(SqlRunner& sql);
bool DropUseBatch(SqlRunner& sql, std::string_view id);

}  // namespace team_outbox
}  // namespace velquo
