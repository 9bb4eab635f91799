#pragma once

#include <string_view>
#include <vector>

namespace velquo {

// The server schema's version this program writes and reads.
inline constexpr int kTeamSchemaVersion = 1;

// The SQL that takes the schema from version i to i + 1, for i from 0: each step runs in one
// transaction together with the new version number.
const std::vector<std::string_view>& TeamSchemaSteps();

}  // namespace velquo
