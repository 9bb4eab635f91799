/*
 * Maps each member role to the lowercase name the server's members table stores, and parses such a
 * name back.
 */
#include "sync/team_records.h"

namespace velquo {

std::string_view TeamRoleName(TeamRole role) {
  switch (role) {
    case TeamRole::Agent:
      return "agent";
    case TeamRole::Editor:
      return "editor";
    case TeamRole::Admin:
      return "admin";
    case TeamRole::None:
      break;
  }
  return "";
}

std::optional<TeamRole> ParseTeamRole(std::string_view name) {
  // None is not in the loop, so an empty name parses to nullopt rather than to None.
  for (TeamRole role : {TeamRole::Agent, TeamRole::Editor, TeamRole::Admin}) {
    if (name == TeamRoleName(role)) return role;
  }
  return std::nullopt;
}

}  // namespace velquo
