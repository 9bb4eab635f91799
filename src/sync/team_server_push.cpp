#include "sync/pg_transaction.h"
#include "sync/team_rows.h"
#include "sync/team_server.h"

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

// One operation inside the caller's transaction: Applied with the revision, or why not.
// An UPDATE that policies hide changes no row: then the row either exists (refused) or is new.
TeamPushAnswer ApplyOne(PgConnection& pg, const TeamOperation& op) {
  const Target target = TargetOf(op);
  PgResult updated;
  const TeamPhrase& p = op.phrase;
  switch (op.kind) {
    case Kind::UpsertCategory:
      updated = pg.Exec(
          "UPDATE velquo.categories SET title = $2, deleted = false WHERE uuid = $1 "
          "RETURNING revision",
          {target.uuid, op.category.title});
      break;
    case Kind::UpsertPhrase:
      updated = pg.Exec(
          "UPDATE velquo.phrases SET category = $2, title = $3, content = $4, "
          "attachments = $5::jsonb, deleted = false WHERE uuid = $1 RETURNING revision",
          {target.uuid, p.categoryUuid, p.title, p.content, TeamAttachmentsJson(p.attachments)});
      break;
    case Kind::DeleteCategory:
    case Kind::DeletePhrase:
      updated = pg.Exec("UPDATE " + std::string(target.table) +
                            " SET deleted = true WHERE uuid = $1 RETURNING revision",
                        {target.uuid});
      break;
  }
  if (!updated.ok()) return FromError(updated.error());
  if (updated.Rows() == 1) return Answer(Status::Applied, updated.Int(0, 0));

  PgResult exists =
      pg.Exec("SELECT 1 FROM " + std::string(target.table) + " WHERE uuid = $1", {target.uuid});
  if (!exists.ok()) return FromError(exists.error());
  if (exists.Rows() == 1) {
    return Answer(
        Status::Refused, 0,
        "not allowed to change this " + std::string(target.noun) + " (" + target.uuid + ")",
        kSqlStateInsufficientPrivilege);
  }
  PgResult inserted;
  if (op.kind == Kind::UpsertCategory) {
    inserted = pg.Exec(
        "INSERT INTO velquo.categories (uuid, title) VALUES ($1, $2) "
        "RETURNING revision",
        {target.uuid, op.category.title});
  } else if (op.kind == Kind::UpsertPhrase) {
    inserted = pg.Exec(
        "INSERT INTO velquo.phrases (uuid, category, title, content, attachments) "
        "VALUES ($1, $2, $3, $4, $5::jsonb) RETURNING revision",
        {target.uuid, p.categoryUuid, p.title, p.content, TeamAttachmentsJson(p.attachments)});
  } else {
    return Answer(Status::Refused, 0,
                  "no " + std::string(target.noun) + " " + target.uuid + " on the server");
  }
  if (!inserted.ok()) {
    TeamPushAnswer answer = FromError(inserted.error());
    if (inserted.error().sqlstate == kSqlStateInsufficientPrivilege) {
      answer.reason = "not allowed to add this " + std::string(target.noun) + ": " + answer.reason;
    }
    return answer;
  }
  return Answer(Status::Applied, inserted.Int(0, 0));
}

// The recorded answer of the first of `opIds` pushed before; nullopt when none was.
std::optional<TeamPushAnswer> RecordedAnswer(PgConnection& pg, const std::vector<std::string>& ids,
                                             PgError* error) {
  for (const std::string& id : ids) {
    PgResult r =
        pg.Exec("SELECT status, revision, reason FROM velquo.applied_ops WHERE op_id = $1", {id});
    if (!r.ok()) {
      *error = r.error();
      return std::nullopt;
    }
    if (r.Rows() == 1) {
      return Answer(r.Text(0, 0) == "applied" ? Status::Applied : Status::Refused, r.Int(0, 1),
                    r.Text(0, 2));
    }
  }
  return std::nullopt;
}

bool Record(PgConnection& pg, const std::vector<std::string>& ids, const TeamPushAnswer& answer,
            PgError* error) {
  for (const std::string& id : ids) {
    PgResult r = pg.Exec(
        "INSERT INTO velquo.applied_ops (op_id, status, revision, reason) VALUES ($1, $2, $3, $4)",
        {id, answer.status == Status::Applied ? "applied" : "refused", answer.revision,
         answer.reason});
    if (!r.ok()) {
      *error = r.error();
      return false;
    }
  }
  return true;
}

}  // namespace

TeamPushAnswer TeamServer::Push(const TeamOperation& operation) {
  return PushBatch({operation});
}

TeamPushAnswer TeamServer::PushBatch(const std::vector<TeamOperation>& operations) {
  std::vector<std::string> ids;
  for (const TeamOperation& op : operations) ids.push_back(op.opId);
  if (ids.empty()) return Answer(Status::Refused, 0, "nothing to push");
  TeamPushAnswer answer;
  {
    PgTransaction tx(pg_, PgTransaction::Kind::Write);
    if (!tx.ok()) return FromError(tx.error());
    PgError error;
    if (std::optional<TeamPushAnswer> first = RecordedAnswer(pg_, ids, &error)) return *first;
    if (!error.message.empty()) return FromError(error);
    for (const TeamOperation& op : operations) {
      answer = ApplyOne(pg_, op);
      if (answer.status != Status::Applied) break;
    }
    if (answer.status == Status::Failed) return answer;
    if (answer.status == Status::Applied) {
      if (Record(pg_, ids, answer, &error) && tx.Commit(&error)) return answer;
      // Another connection pushed the same operation at the same time: its answer stands.
      if (error.sqlstate != kSqlStateUniqueViolation) return FromError(error);
    }
  }
  // Refused (or raced): nothing of the batch is stored; the refusal is remembered so that a
  // replay gets the same answer.
  PgTransaction tx(pg_, PgTransaction::Kind::Write);
  if (!tx.ok()) return FromError(tx.error());
  PgError error;
  if (std::optional<TeamPushAnswer> first = RecordedAnswer(pg_, ids, &error)) return *first;
  if (!error.message.empty()) return FromError(error);
  if (answer.status != Status::Refused)
    return Answer(Status::Failed, 0, "the push was interrupted");
  if (!Record(pg_, ids, answer, &error) || !tx.Commit(&error)) return FromError(error);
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
