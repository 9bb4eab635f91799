#include "sync/pg_transaction.h"

#include "sync/pg_connection.h"

namespace velquo {

PgTransaction::PgTransaction(PgConnection& connection, Kind kind)
    : connection_(connection),
      begun_(connection.Exec(kind == Kind::Snapshot
                                 ? "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"
                                 : "BEGIN ISOLATION LEVEL READ COMMITTED READ WRITE")),
      open_(begun_.ok()) {}

PgTransaction::~PgTransaction() {
  Rollback();
}

bool PgTransaction::Commit(PgError* error) {
  if (!open_) {
    if (error != nullptr)
      *error = begun_.ok() ? PgError{"no transaction is open", {}} : begun_.error();
    return false;
  }
  open_ = false;
  PgResult r = connection_.Exec("COMMIT");
  // COMMIT of a transaction a statement failed in answers ROLLBACK without an error.
  if (r.ok() && r.Tag() == "COMMIT") return true;
  if (error != nullptr) {
    *error = r.ok() ? PgError{"the transaction was rolled back", {}} : r.error();
  }
  return false;
}

void PgTransaction::Rollback() {
  if (!open_) return;
  open_ = false;
  // A broken connection has nothing to roll back: the server already did.
  if (!connection_.IsBroken()) connection_.Exec("ROLLBACK");
}

}  // namespace velquo
