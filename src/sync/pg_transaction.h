#pragma once

#include "sync/pg_result.h"

namespace velquo {

class PgConnection;

// A transaction rolled back when it goes out of scope without Commit.
class PgTransaction {
 public:
  enum class Kind {
    Write,     // READ COMMITTED, read-write
    Snapshot,  // READ ONLY, REPEATABLE READ: every statement sees the same committed state
  };

  PgTransaction(PgConnection& connection, Kind kind);
  ~PgTransaction();
  PgTransaction(const PgTransaction&) = delete;
  PgTransaction& operator=(const PgTransaction&) = delete;

  // BEGIN succeeded.
  bool ok() const { return begun_.ok(); }
  const PgError& error() const { return begun_.error(); }
  bool Commit(PgError* error);
  // Ends it now (also done by the destructor).
  void Rollback();

 private:
  PgConnection& connection_;
  PgResult begun_;
  bool open_ = false;
};

}  // namespace velquo
