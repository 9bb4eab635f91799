/*
 * Creates or upgrades the team schema on the server and manages members, category grants and
 * tombstone purges. Init runs every step in one write transaction that is committed only at its
 * end. The other calls run their statements straight on the shared connection without a
 * transaction. Grant first resolves the category through CategoryUuid. Every failure becomes a
 * message, and Refusal turns an insufficient-privilege error into a plain sentence about what only
 * admins may do.
 */
#include "sync/pg_transaction.h"
#include "sync/team_schema.h"
#include "sync/team_server.h"

namespace velquo {
namespace {

// The message is written only when a destination was given, and the result is always false, so
// callers can return Fail(...) directly.
bool Fail(std::string* error, std::string message) {
  if (error != nullptr) *error = std::move(message);
  return false;
}

// A refusal by the policies, said plainly.
std::string Refusal(const PgError& error, std::string_view what) {
  // Only insufficient privilege is reworded; `what` finishes the sentence, so Refusal(e, "purge")
  // reads "only team admins purge". Any other error keeps the server's own message.
  return error.sqlstate == kSqlStateInsufficientPrivilege ? "only team admins " + std::string(what)
                                                          : error.message;
}

}  // namespace

TeamInit TeamServer::Init() {
  TeamInit init;
  // Every step below runs inside this transaction and is made durable only by the Commit at the
  // end; each early return leaves without committing.
  PgTransaction tx(pg_, PgTransaction::Kind::Write);
  // One init at a time per database; a second waits, then finds the work done.
  PgResult r = tx.ok() ? pg_.Exec("SELECT pg_advisory_xact_lock(hashtext('velquo team init'))")
                       : PgResult::Failure(tx.error());
  if (r.ok())
    r = pg_.Exec(
        "SELECT pg_encoding_to_char(encoding) FROM pg_database "
        "WHERE datname = current_database()");
  // Any other encoding would hand the desktops whatever bytes a client stored.
  if (r.ok() && r.Text(0, 0) != "UTF8") {
    init.error = "the database uses the " + r.Text(0, 0) +
                 " encoding; the team library needs a UTF8 database (CREATE DATABASE ... "
                 "ENCODING 'UTF8')";
    return init;
  }
  if (r.ok()) {
    // The boolean primary key, limited to true by the CHECK, lets the version table hold one row
    // at most. Version 0 is inserted only when the table is empty, so a second run does not reset
    // the version.
    r = pg_.ExecScript(
        "CREATE SCHEMA IF NOT EXISTS velquo; "
        "CREATE TABLE IF NOT EXISTS velquo.schema_version ("
        "  only_row boolean PRIMARY KEY DEFAULT true CHECK (only_row), version int NOT NULL); "
        "INSERT INTO velquo.schema_version (version) SELECT 0 "
        "  WHERE NOT EXISTS (SELECT 1 FROM velquo.schema_version)");
  }
  if (r.ok()) r = pg_.Exec("SELECT version FROM velquo.schema_version");
  if (!r.ok()) {
    init.error = r.error().message;
    return init;
  }
  // The version found before any upgrade; it stays reported even when a later step fails.
  init.fromVersion = static_cast<int>(r.Int(0, 0));
  init.toVersion = kTeamSchemaVersion;
  // A server schema newer than this program is never downgraded or touched.
  if (init.fromVersion > kTeamSchemaVersion) {
    init.error = "the team library on the server is of version " +
                 std::to_string(init.fromVersion) + ", newer than this Velquo (" +
                 std::to_string(kTeamSchemaVersion) + "): update Velquo";
    return init;
  }
  const std::vector<std::string_view>& steps = TeamSchemaSteps();
  // Step v upgrades version v to v+1. With fromVersion 2 and kTeamSchemaVersion 4, steps[2] and
  // steps[3] run, and each is followed by writing the new version. TeamSchemaSteps must hold one
  // script for every version below kTeamSchemaVersion.
  for (int v = init.fromVersion; v < kTeamSchemaVersion; ++v) {
    r = pg_.ExecScript(steps[static_cast<std::size_t>(v)]);
    if (r.ok()) r = pg_.Exec("UPDATE velquo.schema_version SET version = $1", {v + 1});
    if (!r.ok()) {
      init.error = "upgrading the team library to version " + std::to_string(v + 1) +
                   " failed: " + r.error().message;
      return init;
    }
  }
  // Every login may read the version, so a non-member is told what it is instead of a refusal.
  r = pg_.ExecScript(
      "GRANT USAGE ON SCHEMA velquo TO PUBLIC; GRANT SELECT ON velquo.schema_version TO PUBLIC");
  // Whoever creates the library administers it.
  if (r.ok())
    r = pg_.Exec(
        "INSERT INTO velquo.members (name, role) VALUES (current_user, 'admin') "
        "ON CONFLICT (name) DO NOTHING");
  PgError error;
  // A failed grant or member insert is reported through Refusal; when those succeeded but the
  // commit failed, the commit's own message is used.
  if (!r.ok() || !tx.Commit(&error)) {
    init.error = r.ok() ? error.message : Refusal(r.error(), "run init again");
    return init;
  }
  init.ok = true;
  return init;
}

bool TeamServer::AddMember(std::string_view roleName, TeamRole role, std::string* error) {
  // A role of None is refused before anything is sent to the server.
  if (role == TeamRole::None) return Fail(error, "a member needs a role: admin, editor or agent");
  // The login must already exist on the server; this call never creates one.
  PgResult known = pg_.Exec("SELECT 1 FROM pg_roles WHERE rolname = $1", {roleName});
  if (!known.ok()) return Fail(error, known.error().message);
  if (known.Rows() == 0) {
    return Fail(error, "the server has no role \"" + std::string(roleName) +
                           "\": create its login first (CREATE ROLE ... LOGIN)");
  }
  // An existing member gets its role replaced, so AddMember also changes roles.
  PgResult r = pg_.Exec(
      "INSERT INTO velquo.members (name, role) VALUES ($1, $2) "
      "ON CONFLICT (name) DO UPDATE SET role = EXCLUDED.role",
      {roleName, TeamRoleName(role)});
  if (!r.ok()) return Fail(error, Refusal(r.error(), "add members"));
  // A statement that succeeds but touches no row is also treated as the admin-only refusal.
  if (r.Affected() != 1) return Fail(error, "only team admins add members");
  return true;
}

bool TeamServer::Grant(std::string_view roleName, std::string_view category, std::string* error) {
  PgResult member = pg_.Exec("SELECT role FROM velquo.members WHERE name = $1", {roleName});
  if (!member.ok()) return Fail(error, member.error().message);
  // Only a member whose role is exactly "editor" takes grants; admins, agents and unknown names
  // are all refused here.
  if (member.Rows() == 0 || member.Text(0, 0) != "editor") {
    return Fail(error, "\"" + std::string(roleName) + "\" is not an editor of the team");
  }
  // CategoryUuid has already written its own message into `error`.
  const std::optional<std::string> uuid = CategoryUuid(category, error);
  if (!uuid) return false;
  // Granting the same category twice inserts nothing and still succeeds.
  PgResult r = pg_.Exec(
      "INSERT INTO velquo.grants (member, category) VALUES ($1, $2) ON CONFLICT DO NOTHING",
      {roleName, *uuid});
  if (!r.ok()) return Fail(error, Refusal(r.error(), "grant categories"));
  return true;
}

std::optional<std::string> TeamServer::CategoryUuid(std::string_view titleOrUuid,
                                                    std::string* error) {
  // The input is compared lowercased to the UUID text, so an upper-case UUID still matches. A
  // title must match exactly, and deleted categories are never found.
  PgResult found = pg_.Exec(
      "SELECT uuid FROM velquo.categories WHERE (uuid::text = lower($1) OR title = $1) "
      "AND NOT deleted",
      {titleOrUuid});
  if (!found.ok()) {
    Fail(error, found.error().message);
    return std::nullopt;
  }
  // Only exactly one match counts; zero matches and a shared title each get their own message.
  if (found.Rows() == 1) return found.Text(0, 0);
  Fail(error, found.Rows() == 0 ? "no team category \"" + std::string(titleOrUuid) + "\""
                                : "several team categories are titled \"" +
                                      std::string(titleOrUuid) + "\": give the UUID of one");
  return std::nullopt;
}

bool TeamServer::PurgeTombstones(std::int64_t revision, std::string* error) {
  // The purge runs in the server function; a privilege refusal reads "only team admins purge".
  PgResult r = pg_.Exec("SELECT velquo.purge_tombstones($1)", {revision});
  if (!r.ok()) return Fail(error, Refusal(r.error(), "purge"));
  return true;
}

}  // namespace velquo
