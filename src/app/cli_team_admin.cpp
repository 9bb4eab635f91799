/*
 * Implements the team admin subcommands. Each connects through ConnectTeam to the server named by
 * its first argument, makes TeamServer calls and reports the outcome through Done as a line or a
 * JSON object. Server errors go out through CommandFailed with the server's message.
 */
#include <nlohmann/json.hpp>
#include <ostream>

#include "app/cli_commands.h"
#include "app/cli_team.h"
#include "sync/pg_url.h"
#include "sync/team_server.h"

namespace velquo {
namespace {

using json = nlohmann::ordered_json;

// What an admin command did, as a line or as JSON.
int Done(CliContext& context, const std::string& line, const json& value) {
  // Only one of the two forms is printed, and every call returns success.
  if (context.json) {
    PrintJson(context.out, value);
  } else {
    context.out << line << '\n';
  }
  return kExitOk;
}

}  // namespace

int RunTeamAdminInit(CliContext& context, const std::vector<std::string>& arguments) {
  PgConnection pg;
  if (!ConnectTeam(context, arguments[0], &pg)) return kExitFailure;
  const TeamInit init = TeamServer(pg).Init();
  if (!init.ok) return CommandFailed(context, init.error);
  // Only the redacted URL is shown, in both the line and the JSON.
  const std::string shown = RedactedPgUrl(arguments[0]);
  // Equal versions mean nothing changed. A start at version 0 means the library was created, e.g.
  // 0 to 3 prints "created the team library on … (version 3)". Any other difference is reported as
  // an upgrade.
  const std::string what = init.fromVersion == init.toVersion
                               ? "the team library on " + shown + " is ready (version " +
                                     std::to_string(init.toVersion) + ", unchanged)"
                               : (init.fromVersion == 0 ? "created the team library on "
                                                        : "upgraded the team library on ") +
                                     shown + " (version " + std::to_string(init.toVersion) + ")";
  return Done(context, what,
              {{"server", shown}, {"from_version", init.fromVersion}, {"version", init.toVersion}});
}

int RunTeamMemberAdd(CliContext& context, const std::vector<std::string>& arguments) {
  const auto given = context.teamOptions.find("role");
  const std::optional<TeamRole> role =
      given == context.teamOptions.end() ? std::nullopt : ParseTeamRole(given->second);
  // A missing or unknown --role is a usage error found before connecting, so the server is never
  // reached.
  if (!role) {
    context.err << "velquo: member add needs --role admin, --role editor or --role agent\n";
    return kExitUsage;
  }
  PgConnection pg;
  if (!ConnectTeam(context, arguments[0], &pg)) return kExitFailure;
  std::string error;
  // The second positional argument names the member; the role given to the server comes only from
  // --role.
  if (!TeamServer(pg).AddMember(arguments[1], *role, &error)) return CommandFailed(context, error);
  const std::string name(TeamRoleName(*role));
  return Done(context, arguments[1] + " is a team " + name,
              {{"member", arguments[1]}, {"role", name}});
}

int RunTeamGrant(CliContext& context, const std::vector<std::string>& arguments) {
  PgConnection pg;
  if (!ConnectTeam(context, arguments[0], &pg)) return kExitFailure;
  TeamServer server(pg);
  std::string error;
  // The category title is first resolved to its uuid. A failed lookup and a refused grant both
  // report whatever the server left in `error`.
  const std::optional<std::string> category = server.CategoryUuid(arguments[2], &error);
  if (!category || !server.Grant(arguments[1], *category, &error)) {
    return CommandFailed(context, error);
  }
  // The line names the category by its title, and the JSON names it by its uuid.
  return Done(context, arguments[1] + " may edit the phrases of " + arguments[2],
              {{"member", arguments[1]}, {"category", *category}});
}

}  // namespace velquo
