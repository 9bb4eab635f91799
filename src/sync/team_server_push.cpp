#include <set>

#include "sync/pg_transaction.h"
#include "sync/team_rows.h"
#include "sync/team_server.h"
#include "sync/uuid.h"

namespace velquo {
namespace {

using Status = TeamPushAnswer::Status;
using Kind = TeamOperation::Kind;

TeamPushAnswer Answer(Status status, std::int64_t revision, std::string reason = {},
                      std::string sqlstate = {}) {
  return TeamPushAnswer{status, revision, std::move(reason), std::move(sqlstate)};
}

// A failure worth trying again later (the connection, the server's state) or one the same
// operation will always meet (rights, values the server does not take), which is a refusal.
TeamPushAnswer FromError(const PgError& error) {
  const std::string_view cls = std::string_view(error.sqlstate).substr(0, 2);
  const bool transient = error.sqlstate.empty() || cls == "08" || cls == "40" || cls == "53" ||
                         cls == "57" || cls == "58" || cls == "XX";
  return Answer(transient ? Status::Failed : Status::Refused, 0, error.message, error.sqlstate);
}

struct Target {
  const char* table;
  const char* noun;
  std::string uuid;
};

Target TargetOf(const TeamOperation& op) {
  const bool category = op.kind == Kind::UpsertCategory || op.kind == Kind::DeleteCategory;
  return category ? Target{"velquo.categories", "category", op.category.uuid}
                  : Target{"velquo.phrases", "phrase", op.phrase.uuid};
}

// The statement of one operation. It answers one row: the revision the UPDATE gave (NULL when
// it changed nothing), the revision the INSERT gave, and whether the row was there to be seen.
// An UPDATE the policies forbid changes no row; the INSERT runs only for a row nobody has.
std::string OperationSql(const TeamOperation& op, std::string_view table) {
  std::string set;
  std::string columns;
  std::string values;
  switch (op.kind) {
    case Kind::UpsertCategory:
      set = "title = $2, deleted = false";
      columns = "uuid, title";
      values = "$1, $2";
      break;
    case Kind::UpsertPhrase:
      set = "category = $2, title = $3, content = $4, attachments = $5::jsonb, deleted = false";
      columns = "uuid, category, title, content, attachments";
      values = "$1, $2, $3, $4, $5::jsonb";
      break;
    case Kind::DeleteCategory:
    case Kind::DeletePhrase:
      set = "deleted = true";
      break;
  }
  const std::string t(table);
  std::string sql = "WITH seen AS (SELECT 1 FROM " + t + " WHERE uuid = $1), " +
                    "updated AS (UPDATE " + t + " SET " + set +
                    " WHERE uuid = $1 RETURNING revision)";
  if (columns.empty()) {
    return sql + " SELECT (SELECT revision FROM updated), NULL, EXISTS (SELECT 1 FROM seen)";
  }
  return sql + ", inserted AS (INSERT INTO " + t + " (" + columns + ") SELECT " + values +
         " WHERE NOT EXISTS (SELECT 1 FROM seen) RETURNING revision) " +
         "SELECT (SELECT revision FROM updated), (SELECT revision FROM inserted), " +
         "EXISTS (SELECT 1 FROM seen)";
}

// One operation inside the caller's transaction: Applied with the revision, or why not.
TeamPushAnswer ApplyOne(PgConnection& pg, const TeamOperation& op) {
  const Target target = TargetOf(op);
  const TeamPhrase& p = op.phrase;
  PgParams params = {target.uuid};
  if (op.kind == Kind::UpsertCategory) params.push_back(op.category.title);
  if (op.kind == Kind::UpsertPhrase) {
    params.insert(params.end(),
                  {p.categoryUuid, p.title, p.content, TeamAttachmentsJson(p.attachments)});
  }
  PgResult r = pg.Exec(OperationSql(op, target.table), params);
  if (!r.ok()) {
    TeamPushAnswer answer = FromError(r.error());
    if (r.error().sqlstate == kSqlStateInsufficientPrivilege) {
      answer.reason = "not allowed to add this " + std::string(target.noun) + ": " + answer.reason;
    }
    return answer;
  }
  if (!r.IsNull(0, 0)) return Answer(Status::Applied, r.Int(0, 0));
  if (!r.IsNull(0, 1)) return Answer(Status::Applied, r.Int(0, 1));
  if (r.Bool(0, 2)) {
    return Answer(
        Status::Refused, 0,
        "not allowed to change this " + std::string(target.noun) + " (" + target.uuid + ")",
        kSqlStateInsufficientPrivilege);
  }
  return Answer(Status::Refused, 0,
                "no " + std::string(target.noun) + " " + target.uuid + " on the server");
}

// The operation ids as an array literal; the ids are checked UUIDs, which need no quoting.
std::optional<std::string> IdArray(const std::vector<TeamOperation>& operations,
                                   TeamPushAnswer* refusal) {
  std::string array = "{";
  std::set<std::string> seen;
  for (const TeamOperation& op : operations) {
    if (!IsUuid(op.opId) || !seen.insert(op.opId).second) {
      *refusal = Answer(Status::Refused, 0,
                        "the operation id \"" + op.opId + "\" is not a UUID, or repeated");
      return std::nullopt;
    }
    array += (array.size() > 1 ? "," : "") + op.opId;
  }
  return array + "}";
}

// The recorded answer of the operations (a batch is recorded whole); nullopt when none was.
std::optional<TeamPushAnswer> RecordedAnswer(PgConnection& pg, const std::string& ids,
                                             PgError* error) {
  PgResult r = pg.Exec(
      "SELECT status, revision, reason FROM velquo.applied_ops WHERE op_id = ANY ($1::uuid[]) "
      "LIMIT 1",
      {ids});
  if (!r.ok()) {
    *error = r.error();
    return std::nullopt;
  }
  if (r.Rows() == 0) return std::nullopt;
  return Answer(r.Text(0, 0) == "applied" ? Status::Applied : Status::Refused, r.Int(0, 1),
                r.Text(0, 2));
}

bool Record(PgConnection& pg, const std::string& ids, const TeamPushAnswer& answer,
            PgError* error) {
  PgResult r = pg.Exec(
      "INSERT INTO velquo.applied_ops (op_id, status, revision, reason) "
      "SELECT unnest($1::uuid[]), $2, $3, $4",
      {ids, answer.status == Status::Applied ? "applied" : "refused", answer.revision,
       answer.reason});
  if (!r.ok()) *error = r.error();
  return r.ok();
}

}  // namespace

TeamPushAnswer TeamServer::Push(const TeamOperation& operation) {
  return PushBatch({operation});
}

TeamPushAnswer TeamServer::PushBatch(const std::vector<TeamOperation>& operations) {
  if (operations.empty()) return Answer(Status::Refused, 0, "nothing to push");
  TeamPushAnswer answer;
  const std::optional<std::string> ids = IdArray(operations, &answer);
  if (!ids) return answer;
  {
    PgTransaction tx(pg_, PgTransaction::Kind::Write);
    if (!tx.ok()) return FromError(tx.error());
    PgError error;
    if (std::optional<TeamPushAnswer> first = RecordedAnswer(pg_, *ids, &error)) return *first;
    if (!error.message.empty()) return FromError(error);
    for (const TeamOperation& op : operations) {
      answer = ApplyOne(pg_, op);
      if (answer.status != Status::Applied) break;
    }
    if (answer.status == Status::Failed) return answer;
    if (answer.status == Status::Applied) {
      if (Record(pg_, *ids, answer, &error) && tx.Commit(&error)) return answer;
      // Another connection pushed the same operation at the same time: its answer stands.
      if (error.sqlstate != kSqlStateUniqueViolation) return FromError(error);
    }
  }
  // Refused (or raced): nothing of the batch is stored; the refusal is remembered so that a
  // replay gets the same answer.
  PgTransaction tx(pg_, PgTransaction::Kind::Write);
  if (!tx.ok()) return FromError(tx.error());
  PgError error;
  if (std::optional<TeamPushAnswer> first = RecordedAnswer(pg_, *ids, &error)) return *first;
  if (!error.message.empty()) return FromError(error);
  if (answer.status != Status::Refused)
    return Answer(Status::Failed, 0, "the push was interrupted");
  if (!Record(pg_, *ids, answer, &error) || !tx.Commit(&error)) return FromError(error);
  return answer;
}

TeamPushAnswer TeamServer::Restore(std::string_view uuid, std::int64_t revision,
                                   std::string_view opId) {
  PgResult r = pg_.Exec(
      "SELECT kind, new_values::text FROM velquo.history WHERE uuid = $1 AND revision = $2",
      {uuid, revision});
  if (!r.ok()) return FromError(r.error());
  if (r.Rows() == 0) {
    return Answer(Status::Refused, 0,
                  "no change of " + std::string(uuid) + " at revision " + std::to_string(revision));
  }
  TeamOperation op;
  std::string error;
  if (!TeamOperationFromValues(r.Text(0, 0), r.Text(0, 1), &op, &error)) {
    return Answer(Status::Refused, 0, error);
  }
  op.opId = std::string(opId);
  op.baseRevision = revision;
  return Push(op);
}

}  // namespace velquo
