/*
 * Talks to the team library on the server through the pg_ connection. Check refuses a missing,
 * older or newer schema, then reads the caller's role and editor grants. Pull returns every
 * category and phrase changed after a revision, read in one read-only snapshot so the rows and the
 * returned revision agree. When the client's revision lies below the purge horizon, Pull reads the
 * whole live library instead and marks the pull full. Listen subscribes the connection to
 * kChannel.
 */
#include "sync/team_server.h"

#include "sync/pg_transaction.h"
#include "sync/team_rows.h"
#include "sync/team_schema.h"

namespace velquo {
namespace {

bool NoTeamLibrary(const PgError& error) {
  // Either code means velquo.schema_version, or its schema, does not exist, which Check reports as
  // a library that was never created.
  return error.sqlstate == kSqlStateUndefinedTable || error.sqlstate == kSqlStateInvalidSchemaName;
}

}  // namespace

TeamCheck TeamServer::Check() {
  TeamCheck check;
  PgResult version = pg_.Exec("SELECT version FROM velquo.schema_version");
  if (!version.ok()) {
    check.error = version.error();
    if (NoTeamLibrary(version.error())) {
      check.error.message =
          "this database holds no team library (an admin creates it: velquo team admin init URL)";
    }
    return check;
  }
  // No row reads as version 0, which then takes the older-than branch below.
  check.schemaVersion = version.Rows() == 1 ? static_cast<int>(version.Int(0, 0)) : 0;
  if (check.schemaVersion > kTeamSchemaVersion) {
    check.error.message = "the team library on the server is of version " +
                          std::to_string(check.schemaVersion) + ", newer than this Velquo (" +
                          std::to_string(kTeamSchemaVersion) + "): update Velquo";
    return check;
  }
  if (check.schemaVersion < kTeamSchemaVersion) {
    check.error.message = "the team library on the server is of version " +
                          std::to_string(check.schemaVersion) +
                          ", older than this Velquo: an admin upgrades it with velquo team admin "
                          "init URL";
    return check;
  }
  // The role select returns one row even for a non-member, whose role then maps to None below. The
  // grants read goes through the read policy, so a non-member gets no rows.
  PgResult role = pg_.Exec("SELECT velquo.role_of(current_user)");
  PgResult grants = pg_.Exec(
      "SELECT category FROM velquo.grants WHERE member = current_user "
      "ORDER BY category");
  for (const PgResult* r : {&role, &grants}) {
    if (!r->ok()) {
      check.error = r->error();
      return check;
    }
  }
  check.role = ParseTeamRole(role.Text(0, 0)).value_or(TeamRole::None);
  for (int i = 0; i < grants.Rows(); ++i) check.grantedCategories.push_back(grants.Text(i, 0));
  check.ok = true;
  return check;
}

namespace {

// Each table holds one row, but under their read policies a non-member sees none, so the join's
// row count shows membership. Column 0 is the current revision and column 1 the purge horizon.
constexpr char kPullMarks[] =
    "SELECT c.revision, h.revision FROM velquo.revision_counter c, velquo.purge_horizon h";

// The rows of `table` past the client's revision ($1), or all live ones for a full pull.
std::string PullRows(std::string_view columns, std::string_view table, bool full) {
  // Rows come in revision order, with uuid fixing the order within one revision. A full pull
  // leaves out tombstones, since the client starts over.
  return "SELECT " + std::string(columns) + " FROM velquo." + std::string(table) +
         (full ? " WHERE NOT deleted ORDER BY revision, uuid"
               : " WHERE revision > $1 ORDER BY revision, uuid");
}

// The pull from its three answers, all read in one snapshot; false with pull->error.
bool ReadPull(const PgResult& marks, const PgResult& categories, const PgResult& phrases,
              const std::string& user, TeamPull* pull) {
  for (const PgResult* r : {&marks, &categories, &phrases}) {
    if (!r->ok()) {
      pull->error = r->error();
      return false;
    }
  }
  if (marks.Rows() != 1) {
    pull->error.message = "not a member of the team: the server shows nothing to " + user;
    return false;
  }
  pull->revision = marks.Int(0, 0);
  pull->categories.reserve(static_cast<std::size_t>(categories.Rows()));
  for (int i = 0; i < categories.Rows(); ++i) {
    pull->categories.push_back(TeamCategoryFromRow(categories, i));
  }
  // Phrases are decoded in place; one bad attachment list drops everything read so far, so a false
  // result carries no rows.
  pull->phrases.resize(static_cast<std::size_t>(phrases.Rows()));
  for (int i = 0; i < phrases.Rows(); ++i) {
    if (!TeamPhraseFromRow(phrases, i, &pull->phrases[static_cast<std::size_t>(i)],
                           &pull->error.message)) {
      pull->categories.clear();
      pull->phrases.clear();
      return false;
    }
  }
  return true;
}

}  // namespace

TeamPull TeamServer::Pull(std::int64_t since) {
  // The usual pull, after a notification, asks for the rows past `since` in one round trip;
  // a client that last saw less than the purge horizon starts over below.
  {
    TeamPull pull;
    // BEGIN, the marks, both row sets and COMMIT go out in one pipeline, so an incremental pull
    // costs one round trip; $1 in both selects is `since`.
    const std::vector<PgResult> answers =
        pg_.Pipeline({{"BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"},
                      {kPullMarks},
                      {PullRows(kTeamCategoryColumns, "categories", false), {since}},
                      {PullRows(kTeamPhraseColumns, "phrases", false), {since}},
                      {"COMMIT"}});
    for (const PgResult& answer : answers) {
      if (answer.ok()) continue;
      // Left open by the failure: ended here, so the connection stays usable.
      if (answers[0].ok()) pg_.Exec("ROLLBACK");
      pull.error = answer.error();
      return pull;
    }
    const PgResult& marks = answers[1];
    // Tombstones are kept from the horizon up and the client needs rows past `since`, so the
    // incremental result is complete when since + 1 reaches the horizon. With the horizon at 50,
    // since 49 stays incremental and since 48 goes on to a full pull. A non-member, with no marks
    // row, also stays here so that ReadPull reports it.
    if (marks.Rows() != 1 || since + 1 >= marks.Int(0, 1)) {
      pull.ok = ReadPull(marks, answers[2], answers[3], pg_.User(), &pull);
      return pull;
    }
  }
  TeamPull pull;
  pull.full = true;
  // The full pull runs as separate statements inside one PgTransaction.
  PgTransaction tx(pg_, PgTransaction::Kind::Snapshot);
  if (!tx.ok()) {
    pull.error = tx.error();
    return pull;
  }
  const PgResult marks = pg_.Exec(kPullMarks);
  const PgResult categories = pg_.Exec(PullRows(kTeamCategoryColumns, "categories", true));
  const PgResult phrases = pg_.Exec(PullRows(kTeamPhraseColumns, "phrases", true));
  if (!ReadPull(marks, categories, phrases, pg_.User(), &pull)) return pull;
  // A failed commit discards the rows too, so pull.ok stays false with empty lists.
  if (!tx.Commit(&pull.error)) {
    pull.categories.clear();
    pull.phrases.clear();
    return pull;
  }
  pull.ok = true;
  return pull;
}

bool TeamServer::Listen(PgError* error) {
  return pg_.Listen(kChannel, error);
}

}  // namespace velquo
