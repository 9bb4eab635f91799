#pragma once

#include "store/sql_runner.h"

namespace velquo {

// Who needs each commit on disk before it returns.
enum class CommitSync {
  EachCommit,    // the agent's own edits
  AtCheckpoint,  // a connection whose every write can be fetched again from the team server
};

// Turns the library's journal into a write-ahead log, kept in the file: a writer and the
// desktop's readers no longer wait on each other, and a commit is one append instead of a
// journal copy, two syncs and an unlink. With `AtCheckpoint` this connection's commits skip the
// sync: a power cut can undo the last of them, never damage the file, and a kill undoes none.
// False when the file system cannot keep the log (the journal then stays as it was).
bool UseWriteAheadLog(SqlRunner& sql, CommitSync sync);

}  // namespace velquo
