#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velquo {

struct CliContext;
class PgConnection;

// velquo team ...: the team library on its PostgreSQL server.
int RunTeamCommand(CliContext& context, const std::vector<std::string>& arguments);
// The usage error in the words after "team"; empty when there is none.
std::string TeamUsageError(const std::vector<std::string>& arguments, std::string_view mode);

// Connects to the team server at `url`. When the server wants a password that libpq's own
// means (the password file) did not give, and standard input is a terminal, asks for it
// without echo; it is used for this connection only. False after reporting why.
bool ConnectTeam(CliContext& context, const std::string& url, PgConnection* pg);
// The server of the commands that work on a joined team: --url; false after reporting.
bool JoinedTeamUrl(CliContext& context, std::string* url);

// The subcommands of team (cli_team_library.cpp, cli_team_admin.cpp).
int RunTeamAdminInit(CliContext& context, const std::vector<std::string>& arguments);
int RunTeamMemberAdd(CliContext& context, const std::vector<std::string>& arguments);
int RunTeamGrant(CliContext& context, const std::vector<std::string>& arguments);
int RunTeamPut(CliContext& context, const std::vector<std::string>& arguments);
int RunTeamDelete(CliContext& context, const std::vector<std::string>& arguments);
int RunTeamHistory(CliContext& context, const std::vector<std::string>& arguments);
int RunTeamRestore(CliContext& context, const std::vector<std::string>& arguments);
int RunTeamStats(CliContext& context, const std::vector<std::string>& arguments);
// This library's team (cli_team_sync.cpp): join, status, one exchange now, leave.
int RunTeamJoin(CliContext& context, const std::vector<std::string>& arguments);
int RunTeamStatus(CliContext& context, const std::vector<std::string>& arguments);
int RunTeamSync(CliContext& context, const std::vector<std::string>& arguments);
int RunTeamLeave(CliContext& context, const std::vector<std::string>& arguments);

// velquo import FILE --team CATEGORY (cli_team_import.cpp): the workbook's rows as phrases of
// the team category, sent to the server as one change.
int RunTeamImportCommand(CliContext& context, const std::string& file);

}  // namespace velquo
