#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sync/pg_connection.h"
#include "sync/team_records.h"

namespace velquo {

// The team library on its PostgreSQL server, over one connection the caller opened. The
// server enforces the rights (row-level security); a change the member may not make comes
// back Refused. Every call is one statement or one transaction; a failure says why and never
// passes for an empty answer.
class TeamServer {
 public:
  // The channel every writing transaction notifies; the payload is the new revision.
  static constexpr std::string_view kChannel = "velquo_team";
  // The largest attachment the server takes.
  static constexpr std::int64_t kMaxAttachmentBytes = 20 * 1024 * 1024;

  explicit TeamServer(PgConnection& connection) : pg_(connection) {}

  // The schema is there and not newer than this program's; this login's role and grants.
  TeamCheck Check();

  // Rows with revision > `since` (tombstones included) and the current revision, in one
  // read-only snapshot; everything, with `full`, when `since` is below the purge horizon.
  TeamPull Pull(std::int64_t since);

  // One operation in one transaction. A replayed op id gets its first answer.
  TeamPushAnswer Push(const TeamOperation& operation);
  // Many operations in one transaction and one revision: all applied, or none (the first
  // refusal or failure is the answer). Replaying the same batch gets its first answer.
  TeamPushAnswer PushBatch(const std::vector<TeamOperation>& operations);

  // Stores `bytes` once under their SHA-256 (editors and admins); refused above
  // kMaxAttachmentBytes.
  TeamAttachmentUpload UploadAttachment(std::string_view name, const std::string& bytes);
  // The stored bytes, checked against `sha256`.
  TeamAttachmentBytes FetchAttachment(std::string_view sha256);

  // Adds this agent's uses; a batch id already recorded adds nothing (and is no error).
  bool RecordUsage(std::string_view batchId, const std::vector<TeamUsage>& uses,
                   std::string* error);

  // Every change of the category or phrase `uuid`, oldest first.
  TeamHistory History(std::string_view uuid);
  // A new change (op id `opId`) whose values are those the row had at `revision`.
  TeamPushAnswer Restore(std::string_view uuid, std::int64_t revision, std::string_view opId);
  // Uses over the last `days` days (today included): the `top` most used phrases, and, with
  // `unused`, the live phrases nobody used.
  TeamStats Stats(int days, int top, bool unused);

  // Creates or upgrades the schema in the connected database; the caller becomes an admin
  // member. Running it again changes nothing.
  TeamInit Init();
  // Makes the existing login role `roleName` a member with `role` (admins only).
  bool AddMember(std::string_view roleName, TeamRole role, std::string* error);
  // The live category given by UUID or exact title; nullopt with `error` when there is none,
  // or several share the title.
  std::optional<std::string> CategoryUuid(std::string_view titleOrUuid, std::string* error);
  // Lets editor `roleName` change phrases in the category given by UUID or exact title.
  bool Grant(std::string_view roleName, std::string_view category, std::string* error);
  // Forgets tombstones older than `revision` (admins only); clients that last pulled before
  // it get a full pull.
  bool PurgeTombstones(std::int64_t revision, std::string* error);

  // LISTEN on kChannel. The caller polls pg.Socket(), then ConsumeInput and
  // DrainNotifications on the connection.
  bool Listen(PgError* error);

 private:
  PgConnection& pg_;
};

}  // namespace velquo
