/*
 * Records agents' phrase use counts on the server and reads them back, together with the change
 * history of a row. RecordUsage keys each batch by its id inside one write transaction, so a batch
 * sent again adds nothing. History lists the changes of one UUID. Stats runs its top and unused
 * queries in one snapshot.
 */
#include "sync/pg_transaction.h"
#include "sync/team_server.h"
#include "sync/uuid.h"

namespace velquo {
namespace {

// "{a,b,c}": an array literal of values that need no quoting (numbers, UUIDs checked by the
// server's cast).
template <typename T, typename F>
std::string ArrayLiteral(const std::vector<T>& items, F value) {
  // Items are joined as they come, so days 19000 and 19001 become "{19000,19001}" and no items
  // gives "{}".
  std::string out = "{";
  for (const T& item : items) {
    if (out.size() > 1) out += ',';
    out += value(item);
  }
  return out + "}";
}

// Both Stats queries select in this column order: phrase UUID, phrase title, category title, uses,
// agents. The unused query fills the last two with 0.
std::vector<TeamPhraseUses> UsesFromRows(const PgResult& r) {
  std::vector<TeamPhraseUses> rows;
  for (int i = 0; i < r.Rows(); ++i) {
    rows.push_back({r.Text(i, 0), r.Text(i, 1), r.Text(i, 2), r.Int(i, 3), r.Int(i, 4)});
  }
  return rows;
}

}  // namespace

bool TeamServer::RecordUsage(std::string_view batchId, const std::vector<TeamUsage>& uses,
                             std::string* error) {
  // Every entry is checked before anything is written, so one bad UUID or negative count sends
  // nothing.
  for (const TeamUsage& u : uses) {
    // A UUID travels unquoted in the array literal: anything else is not one.
    if (!IsUuid(u.phraseUuid) || u.count < 0) {
      if (error != nullptr) *error = "not a usage count: \"" + u.phraseUuid + "\"";
      return false;
    }
  }
  PgTransaction tx(pg_, PgTransaction::Kind::Write);
  PgError failure;
  const auto fail = [&](const PgError& e) {
    if (error != nullptr) *error = e.message;
    return false;
  };
  if (!tx.ok()) return fail(tx.error());
  PgResult batch = pg_.Exec(
      "INSERT INTO velquo.usage_batches (batch_id) VALUES ($1) ON CONFLICT DO NOTHING", {batchId});
  if (!batch.ok()) return fail(batch.error());
  if (batch.Affected() == 0) return true;  // counted before
  if (!uses.empty()) {
    // Summed per key first: one statement may not update the same row twice.
    PgResult added = pg_.Exec(
        "INSERT INTO velquo.usage (day, phrase, uses) "
        "SELECT date '1970-01-01' + d, p, sum(n) FROM unnest($1::int[], $2::uuid[], $3::bigint[]) "
        "AS t(d, p, n) GROUP BY d, p "
        "ON CONFLICT (day, phrase, agent) DO UPDATE SET uses = velquo.usage.uses + EXCLUDED.uses",
        {ArrayLiteral(uses, [](const TeamUsage& u) { return std::to_string(u.day); }),
         ArrayLiteral(uses, [](const TeamUsage& u) { return u.phraseUuid; }),
         ArrayLiteral(uses, [](const TeamUsage& u) { return std::to_string(u.count); })});
    if (!added.ok()) return fail(added.error());
  }
  if (!tx.Commit(&failure)) return fail(failure);
  return true;
}

TeamHistory TeamServer::History(std::string_view uuid) {
  TeamHistory history;
  PgResult r = pg_.Exec(
      "SELECT revision, author, "
      "to_char(changed_at AT TIME ZONE 'UTC', 'YYYY-MM-DD\"T\"HH24:MI:SS.US\"Z\"'), kind, "
      "coalesce(old_values::text, 'null'), new_values::text FROM velquo.history "
      "WHERE uuid = $1 ORDER BY revision, id",
      {uuid});
  if (!r.ok()) {
    history.error = r.error().message;
    return history;
  }
  for (int i = 0; i < r.Rows(); ++i) {
    history.entries.push_back(
        {r.Int(i, 0), r.Text(i, 1), r.Text(i, 2), r.Text(i, 3), r.Text(i, 4), r.Text(i, 5)});
  }
  history.ok = true;
  return history;
}

TeamStats TeamServer::Stats(int days, int top, bool unused) {
  TeamStats stats;
  // Both queries read the same snapshot, so a phrase cannot appear in both lists because of a use
  // recorded between them.
  PgTransaction tx(pg_, PgTransaction::Kind::Snapshot);
  PgResult most = pg_.Exec(
      "SELECT p.uuid, p.title, c.title, sum(u.uses), count(DISTINCT u.agent) "
      "FROM velquo.usage u JOIN velquo.phrases p ON p.uuid = u.phrase "
      "JOIN velquo.categories c ON c.uuid = p.category "
      "WHERE u.day > current_date - $1::int AND NOT p.deleted "
      "GROUP BY p.uuid, p.title, c.title ORDER BY 4 DESC, p.title LIMIT $2",
      {days, top});
  PgResult dead;
  if (unused) {
    dead = pg_.Exec(
        "SELECT p.uuid, p.title, c.title, 0, 0 FROM velquo.phrases p "
        "JOIN velquo.categories c ON c.uuid = p.category WHERE NOT p.deleted AND NOT EXISTS "
        "(SELECT 1 FROM velquo.usage u WHERE u.phrase = p.uuid AND u.day > current_date - $1::int) "
        "ORDER BY c.title, p.title",
        {days});
  }
  // If either query failed, the whole answer is that error; no partial list is returned.
  for (const PgResult* r : {&most, &dead}) {
    if (!r->ok()) {
      stats.error = r->error().message;
      return stats;
    }
  }
  stats.top = UsesFromRows(most);
  stats.unused = UsesFromRows(dead);
  stats.ok = true;
  return stats;
}

}  // namespace velquo
