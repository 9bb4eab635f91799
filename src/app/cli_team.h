#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velquo {

struct CliContext;

// velquo team ACTION [ARGUMENTS]: the library's team (join, status, sync, leave).
int RunTeamCommand(CliContext& context, const std::vector<std::string>& arguments);
// An unknown action or a wrong number of its arguments; empty when there is none.
std::string TeamUsageError(const std::vector<std::string>& arguments, std::string_view mode);

// velquo import FILE --team CATEGORY: the workbook's rows as phrases of the team category,
// sent to the server as one change.
int RunTeamImportCommand(CliContext& context, const std::string& file);

}  // namespace velquo
