#pragma once

#include "store/team_rows.h"

namespace velquo {

// What a local edit and a newer server version of the same row make together.
struct MergeOutcome {
  TeamRow merged;         // what the library holds afterwards
  bool conflict = false;  // a field both sides changed differently: the server's value was kept
  bool push = false;      // `merged` differs from the server's version and must be sent
};

// Merges per field against `base`, the version the local edit started from: a field changed
// on one side only is taken from that side; a field both changed to different values keeps
// the server's (the caller saves the local version as a copy). A delete loses to an edit made
// on the other side. The merged row carries the server's revision.
MergeOutcome MergeRows(const TeamRow& base, const TeamRow& local, const TeamRow& server);

}  // namespace velquo
