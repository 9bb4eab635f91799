/*
 * Implements the team subcommands that work directly on a joined team's server: put, delete,
 * history, restore and stats. Each first checks what it can locally. OpenJoined then finds the
 * server through JoinedTeamUrl and connects through ConnectTeam, and a TeamServer builds or reads
 * changes. Writes end in Pushed, which turns the server's answer into an exit code and a line or
 * JSON object. Stats reuses PrintStats, with TeamRow making each row.
 */
#include <nlohmann/json.hpp>
#include <ostream>

#include "app/cli_commands.h"
#include "app/cli_stats.h"
#include "app/cli_team.h"
#include "sync/team_rows.h"
#include "sync/team_server.h"
#include "sync/uuid.h"

namespace velquo {
namespace {

using json = nlohmann::ordered_json;

// Connects to the joined team's server; false after reporting (`code` says how to exit).
bool OpenJoined(CliContext& context, PgConnection* pg, int* code) {
  std::string url;
  if (!JoinedTeamUrl(context, &url)) {
    *code = kExitUsage;
    return false;
  }
  *code = kExitFailure;
  return ConnectTeam(context, url, pg);
}

int Pushed(CliContext& context, const TeamPushAnswer& answer, const std::string& uuid,
           const std::string& what) {
  // Refused and Failed are reported with the server's reason; any other status counts as stored.
  if (answer.status == TeamPushAnswer::Status::Refused) {
    return CommandFailed(context, "refused: " + answer.reason);
  }
  if (answer.status == TeamPushAnswer::Status::Failed) {
    return CommandFailed(context, "not stored: " + answer.reason);
  }
  if (context.json) {
    PrintJson(context.out, {{"uuid", uuid}, {"revision", answer.revision}});
  } else {
    // For example "stored phrase <uuid> at revision 12".
    context.out << what << ' ' << uuid << " at revision " << answer.revision << '\n';
  }
  return kExitOk;
}

// "rev 12  2026-12-13T11:52:04.000000Z  eddie  phrase  Title" (", deleted" for a tombstone).
std::string HistoryLine(const TeamHistoryEntry& entry) {
  // Parsed without exceptions. The title and the deleted flag come from the values the change
  // wrote.
  const json values = json::parse(entry.newValues, nullptr, false);
  std::string line = "rev " + std::to_string(entry.revision) + "  " + entry.changedAt + "  " +
                     entry.author + "  " + entry.table + "  " + values.value("title", "");
  // "(deleted)" marks a change whose new values carry "deleted": true.
  if (values.value("deleted", false)) line += "  (deleted)";
  return line;
}

StatsRow TeamRow(const TeamPhraseUses& r, bool used) {
  std::string line = r.categoryTitle + '\t' + r.title + '\t' + r.phraseUuid;
  if (used) {
    // Used rows begin with the use count and the agent count, e.g. "5\t2
    // agents\tGreetings\tHello\t<uuid>", and "1 agent" in the singular.
    line = std::to_string(r.uses) + '\t' + std::to_string(r.agents) +
           (r.agents == 1 ? " agent" : " agents") + '\t' + line;
  }
  return {{{"uuid", r.phraseUuid},
           {"title", r.title},
           {"category", r.categoryTitle},
           {"uses", r.uses},
           {"agents", r.agents}},
          line};
}

}  // namespace

int RunTeamPut(CliContext& context, const std::vector<std::string>& arguments) {
  // An optional fourth argument names the phrase to replace. It is checked as a UUID before any
  // connection.
  if (arguments.size() == 4 && !IsUuid(arguments[3])) {
    context.err << "velquo: \"" << arguments[3] << "\" is not a UUID\n";
    return kExitUsage;
  }
  PgConnection pg;
  int code = kExitFailure;
  if (!OpenJoined(context, &pg, &code)) return code;
  TeamServer server(pg);
  std::vector<TeamOperation> ops;
  std::string error;
  std::optional<std::string> category = server.CategoryUuid(arguments[0], &error);
  if (!category) {
    // An error starting with "several" means the title is ambiguous. Any other failed lookup is
    // taken to mean the team has no such category yet.
    if (error.starts_with("several")) return CommandFailed(context, error);
    // A category new to the team comes with its first phrase (admins only).
    TeamOperation add;
    add.opId = NewUuid();
    add.kind = TeamOperation::Kind::UpsertCategory;
    add.category.uuid = NewUuid();
    add.category.title = arguments[0];
    category = add.category.uuid;
    // The category operation goes first in the batch, so the phrase after it can refer to it.
    ops.push_back(add);
  }
  TeamOperation put;
  put.opId = NewUuid();
  put.kind = TeamOperation::Kind::UpsertPhrase;
  put.phrase.uuid = arguments.size() == 4 ? arguments[3] : NewUuid();
  put.phrase.categoryUuid = *category;
  put.phrase.title = arguments[1];
  put.phrase.content = arguments[2];
  if (arguments.size() == 4) {
    // Files the phrase already has stay with it.
    const TeamHistory history = server.History(put.phrase.uuid);
    if (!history.ok) return CommandFailed(context, history.error);
    if (!history.entries.empty()) {
      const TeamHistoryEntry& latest = history.entries.back();
      TeamOperation last;
      if (latest.table == "phrase" &&
          TeamOperationFromValues(latest.table, latest.newValues, &last, &error)) {
        put.phrase.attachments = last.phrase.attachments;
      }
    }
  }
  ops.push_back(put);
  // The category, when new, and the phrase travel in the same batch.
  return Pushed(context, server.PushBatch(ops), put.phrase.uuid, "stored phrase");
}

int RunTeamDelete(CliContext& context, const std::vector<std::string>& arguments) {
  PgConnection pg;
  int code = kExitFailure;
  if (!OpenJoined(context, &pg, &code)) return code;
  TeamServer server(pg);
  // The history tells whether the UUID is a category's or a phrase's.
  const TeamHistory history = server.History(arguments[0]);
  if (!history.ok) return CommandFailed(context, history.error);
  if (history.entries.empty()) {
    return CommandFailed(context, "no team category or phrase " + arguments[0]);
  }
  TeamOperation op;
  op.opId = NewUuid();
  // The latest entry decides: a UUID whose last change was to a category is deleted as a category,
  // and any other as a phrase.
  const bool category = history.entries.back().table == "category";
  op.kind = category ? TeamOperation::Kind::DeleteCategory : TeamOperation::Kind::DeletePhrase;
  // Both uuids are set, so the operation names its target whichever kind was chosen.
  op.category.uuid = op.phrase.uuid = arguments[0];
  // The delete carries the latest revision seen as its base revision.
  op.baseRevision = history.entries.back().revision;
  return Pushed(context, server.Push(op), arguments[0],
                category ? "deleted category" : "deleted phrase");
}

int RunTeamHistory(CliContext& context, const std::vector<std::string>& arguments) {
  PgConnection pg;
  int code = kExitFailure;
  if (!OpenJoined(context, &pg, &code)) return code;
  const TeamHistory history = TeamServer(pg).History(arguments[0]);
  if (!history.ok) return CommandFailed(context, history.error);
  if (history.entries.empty()) {
    return CommandFailed(context, "no team category or phrase " + arguments[0]);
  }
  json entries = json::array();
  for (const TeamHistoryEntry& e : history.entries) {
    // With --json the entries are collected and printed once after the loop; otherwise each line
    // is written as the loop reaches it.
    if (context.json) {
      entries.push_back({{"revision", e.revision},
                         {"author", e.author},
                         {"changed_at", e.changedAt},
                         {"table", e.table},
                         {"old", json::parse(e.oldValues, nullptr, false)},
                         {"new", json::parse(e.newValues, nullptr, false)}});
    } else {
      context.out << HistoryLine(e) << '\n';
    }
  }
  if (context.json) PrintJson(context.out, {{"uuid", arguments[0]}, {"history", entries}});
  return kExitOk;
}

int RunTeamRestore(CliContext& context, const std::vector<std::string>& arguments) {
  long long revision = 0;
  // Checked first, so a missing --rev gets its own message rather than NumberOption's.
  if (!context.teamOptions.contains("rev")) {
    context.err << "velquo: restore needs --rev N (a revision from velquo team history)\n";
    return kExitUsage;
  }
  // --rev is read with the same lower bound of 1 that ReadStatsOptions passes for --days and
  // --top.
  if (!NumberOption(context, "rev", 0, 1, &revision)) return kExitUsage;
  PgConnection pg;
  int code = kExitFailure;
  if (!OpenJoined(context, &pg, &code)) return code;
  // The restore is pushed with a fresh operation id. The text form reads e.g. "restored revision 4
  // of <uuid> at revision 9".
  return Pushed(context, TeamServer(pg).Restore(arguments[0], revision, NewUuid()), arguments[0],
                "restored revision " + std::to_string(revision) + " of");
}

int RunTeamStats(CliContext& context, const std::vector<std::string>&) {
  StatsOptions options;
  // The options are read before connecting, so a usage error never reaches the server.
  if (!ReadStatsOptions(context, &options)) return kExitUsage;
  PgConnection pg;
  int code = kExitFailure;
  if (!OpenJoined(context, &pg, &code)) return code;
  // The server gets the clamped days and top, and is told whether to list unused phrases at all.
  const TeamStats stats =
      TeamServer(pg).Stats(options.QueryDays(), options.QueryTop(), options.unused);
  if (!stats.ok) return CommandFailed(context, stats.error);
  PrintStats(context, options, stats.top, stats.unused, TeamRow);
  return kExitOk;
}

}  // namespace velquo
