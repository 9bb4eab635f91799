#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sync/pg_result.h"

namespace velquo {

// A member's rights on the team library.
enum class TeamRole {
  None,    // not a member: reads nothing
  Agent,   // reads everything, writes only its own usage counts
  Editor,  // and changes phrases in the categories granted to it
  Admin,   // and changes categories, members and grants
};
std::string_view TeamRoleName(TeamRole role);  // "agent", ...; "" for None
std::optional<TeamRole> ParseTeamRole(std::string_view name);

// A file of a phrase: its bytes are stored once on the server under their SHA-256.
struct TeamAttachment {
  std::string sha256;  // lowercase hex
  std::string name;    // plain file name
  std::int64_t size = 0;

  bool operator==(const TeamAttachment&) const = default;
};

// Fields the server sets on every row it stores.
struct TeamStamp {
  bool deleted = false;       // a tombstone: the row was deleted at `revision`
  std::int64_t revision = 0;  // the writing transaction's revision
  std::string author;         // the member role that wrote it
  std::string changedAt;      // server time, ISO 8601 with offset

  bool operator==(const TeamStamp&) const = default;
};

// A team category (the local store's `class` row, with a client-made UUID).
struct TeamCategory {
  std::string uuid;
  std::string title;
  TeamStamp stamp;

  bool operator==(const TeamCategory&) const = default;
};

// A team phrase (the local store's `huashu` row: title, content, files).
struct TeamPhrase {
  std::string uuid;
  std::string categoryUuid;
  std::string title;
  std::string content;
  std::vector<TeamAttachment> attachments;
  TeamStamp stamp;

  bool operator==(const TeamPhrase&) const = default;
};

// What Check found.
struct TeamCheck {
  bool ok = false;
  PgError error;          // why not ok (no team library, a newer schema, connection)
  int schemaVersion = 0;  // the server's
  TeamRole role = TeamRole::None;
  std::vector<std::string> grantedCategories;  // UUIDs an editor may change phrases in
};

// One pull: every row changed after `since`, read in one snapshot.
struct TeamPull {
  bool ok = false;
  PgError error;
  std::int64_t revision = 0;  // the server's current revision in that snapshot
  // `since` was below the purge horizon: the rows are the whole library (no tombstones) and
  // anything else the client holds from the team is gone.
  bool full = false;
  std::vector<TeamCategory> categories;
  std::vector<TeamPhrase> phrases;
};

// One change a client pushes. The server stores the values as given (the client has merged).
struct TeamOperation {
  enum class Kind { UpsertCategory, UpsertPhrase, DeleteCategory, DeletePhrase };

  std::string opId;  // client-made UUID; a replay gets the first answer
  Kind kind = Kind::UpsertPhrase;
  TeamCategory category;          // UpsertCategory; DeleteCategory uses only its uuid
  TeamPhrase phrase;              // UpsertPhrase; DeletePhrase uses only its uuid
  std::int64_t baseRevision = 0;  // the revision the client last saw of the row
};

struct TeamPushAnswer {
  enum class Status {
    Applied,  // stored at `revision`
    Refused,  // the member may not make this change (`reason`); nothing stored
    Failed,   // not stored (connection, server): try again later (`reason`)
  };
  Status status = Status::Failed;
  std::int64_t revision = 0;
  std::string reason;
  std::string sqlstate;  // of a Failed answer, when the server gave one
};

struct TeamAttachmentUpload {
  bool ok = false;
  TeamAttachment attachment;
  std::string error;
};

struct TeamAttachmentBytes {
  bool ok = false;
  std::string name;
  std::string bytes;
  std::string error;
};

// Uses of one phrase on one day by the calling agent.
struct TeamUsage {
  std::string phraseUuid;
  std::int64_t day = 0;  // days since 1970-01-01
  std::int64_t count = 0;
};

// One stored change of a row, with the row's whole values before and after (JSON objects;
// "null" before its first version).
struct TeamHistoryEntry {
  std::int64_t revision = 0;
  std::string author;
  std::string changedAt;
  std::string table;  // "category" or "phrase"
  std::string oldValues;
  std::string newValues;
};

struct TeamHistory {
  bool ok = false;
  std::string error;
  std::vector<TeamHistoryEntry> entries;  // oldest first
};

// A phrase's uses in the chosen days, all agents together.
struct TeamPhraseUses {
  std::string phraseUuid;
  std::string title;
  std::string categoryTitle;
  std::int64_t uses = 0;
  std::int64_t agents = 0;  // distinct agents who used it
};

struct TeamStats {
  bool ok = false;
  std::string error;
  std::vector<TeamPhraseUses> top;     // most used first
  std::vector<TeamPhraseUses> unused;  // live phrases nobody used in the days (when asked)
};

// What Init did.
struct TeamInit {
  bool ok = false;
  std::string error;
  int fromVersion = 0;  // 0: the database had no team library
  int toVersion = 0;
};

}  // namespace velquo
