#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "store/team_rows.h"

namespace velquo {

class PhraseStore;

// What applying one pull did.
struct PullOutcome {
  bool ok = false;
  std::string error;  // why nothing was applied
  // Titles of local versions saved as conflict copies (the server's values were kept).
  std::vector<std::string> conflicts;
};

// Why a pulled row cannot enter the library (text that is not UTF-8, a field beyond
// kMaxTeamFieldBytes); empty when every row can.
std::string RefusedPulledRow(const std::vector<TeamRow>& rows);

// Applies pulled rows (categories first) and the new revision in one transaction: rows with
// local edits waiting are merged with them, the rest are taken as they are. With `full` the
// rows are the whole team library and team rows missing from them leave. All or nothing.
PullOutcome ApplyPull(PhraseStore& store, const std::filesystem::path& dataDir,
                      std::vector<TeamRow> rows, std::int64_t revision, bool full);

}  // namespace velquo
