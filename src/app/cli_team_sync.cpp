/*
 * Implements the command-line team commands: join, status, sync and leave. Each public entry point
 * goes through InLibrary, which makes sure the data directory exists and opens the library for
 * writing before running the command's body. The bodies read the team state kept in the outbox
 * tables through ReadState and connect a TeamSession to the server. They then run SyncAll and
 * report what it returned, as text or JSON, through PrintNews. An exchange that fails stores its
 * reason with SyncFailed so that `team status` can show it later.
 */
#include <ctime>
#include <nlohmann/json.hpp>
#include <ostream>

#include "app/cli_commands.h"
#include "app/cli_team.h"
#include "common/data_dir.h"
#include "store/phrase_store.h"
#include "store/team_outbox.h"
#include "store/team_tables.h"
#include "sync/pg_url.h"
#include "sync/team_session.h"

namespace velquo {
namespace {

using json = nlohmann::ordered_json;

// Reads the team state in one connection, without writing (the second argument is false here and
// true for the writing calls). The optional counters are filled only when their pointers are
// non-null. If the callback never runs, the state stays default-constructed and the counters keep
// the caller's values.
TeamState ReadState(PhraseStore& store, int* waiting = nullptr, int* conflicts = nullptr) {
  TeamState state;
  store.WithConnection(
      [&](SqlRunner& sql) {
        state = team_outbox::State(sql);
        if (waiting) *waiting = team_outbox::Waiting(sql);
        if (conflicts) *conflicts = team_tables::ConflictCopies(sql);
        return true;
      },
      false);
  return state;
}

// Zero means no contact was ever made. Any other value is formatted in local time as "YYYY-MM-DD
// HH:MM:SS", 19 characters, which fits the 32-byte buffer; localtime_r fills the caller's own
// struct.
std::string TimeText(std::int64_t seconds) {
  if (seconds == 0) return "never";
  const std::time_t time = static_cast<std::time_t>(seconds);
  std::tm local{};
  localtime_r(&time, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

void PrintNews(CliContext& context, const SessionNews& news, std::string_view done) {
  const auto list = [](const std::vector<std::string>& titles) {
    json array = json::array();
    for (const std::string& title : titles) array.push_back(title);
    return array;
  };
  // The revision is read again after the exchange, so JSON output reports the revision the sync
  // reached, not the one it started from.
  if (context.json) {
    const TeamState state = ReadState(context.store);
    PrintJson(context.out, {{"done", done},
                            {"revision", state.lastRev},
                            {"pulled", news.pulled},
                            {"pushed", news.pushed},
                            {"conflicts", list(news.conflicts)},
                            {"refused", list(news.refused)},
                            {"folded", list(news.folded)}});
    return;
  }
  // The text form prints one line of counts, then one line for each conflicting, refused or folded
  // title.
  context.out << done << ": " << news.pulled << " rows pulled, " << news.pushed << " edits sent\n";
  for (const std::string& title : news.conflicts) {
    context.out << "conflict: '" << title << "' changed on the server too; your version is in "
                << team_tables::kConflictCategory << '\n';
  }
  for (const std::string& title : news.refused) {
    context.out << "refused: the server did not take your change of '" << title
                << "'; your version is in " << team_tables::kConflictCategory << '\n';
  }
  for (const std::string& title : news.folded) {
    context.out << "folded: the team already had category '" << title << "'\n";
  }
}

// Records why the exchange failed, for `team status` and the desktop.
int SyncFailed(CliContext& context, const std::string& reason) {
  // Writes the reason as the stored status; the write's own result is ignored, and the command
  // still fails with the same reason.
  context.store.WithConnection([&](SqlRunner& sql) { return team_outbox::SetStatus(sql, reason); },
                               true);
  return CommandFailed(context, reason);
}

// Connects to the joined team; false after telling why.
bool ConnectJoined(CliContext& context, TeamSession& session, int* code) {
  // The exit code is written to `code` only on the failing paths.
  const TeamState state = ReadState(context.store);
  if (!state.joined) {
    *code = CommandFailed(context, "this library has not joined a team (velquo team join URL)");
    return false;
  }
  std::string error;
  if (!session.Connect(state.url, {}, &error)) {
    *code = SyncFailed(context, error);
    return false;
  }
  return true;
}

int RunTeamJoinBody(CliContext& context, const std::vector<std::string>& arguments) {
  // The caller must pass at least one argument; the first is the server address.
  const std::string& url = arguments[0];
  std::string error;
  if (!CheckPgUrl(url, &error)) return CommandFailed(context, error);
  // Only the redacted address is stored and compared, so joining the same team again reconnects
  // and syncs instead of being refused.
  const std::string kept = RedactedPgUrl(url);
  const TeamState state = ReadState(context.store);
  if (state.joined && state.url != kept) {
    return CommandFailed(context, "this library already belongs to the team at " + state.url +
                                      "; leave it first (velquo team leave)");
  }
  // The join is recorded before connecting, so the session finds the library already joined.
  if (!context.store.WithConnection([&](SqlRunner& sql) { return team_outbox::Join(sql, kept); },
                                    true, &error)) {
    return CommandFailed(context, error);
  }
  TeamSession session(context.store, context.dataDir);
  // The address given may carry a password: it serves this connection and is never stored.
  if (!session.Connect(url, {}, &error)) {
    // A library that was not joined before this command has the fresh join undone. One that was
    // already joined stays joined, and the count of copies is discarded.
    if (!state.joined) {
      int copies = 0;
      context.store.WithConnection([&](SqlRunner& sql) { return team_outbox::Leave(sql, &copies); },
                                   true);
    }
    return CommandFailed(context, error);
  }
  SessionNews news;
  // A failed first sync keeps the join and stores the reason as the status.
  if (!session.SyncAll(&news, &error)) return SyncFailed(context, error);
  PrintNews(context, news, "joined " + kept);
  return kExitOk;
}

int RunTeamStatusBody(CliContext& context, const std::vector<std::string>&) {
  int waiting = 0;
  int conflicts = 0;
  const TeamState state = ReadState(context.store, &waiting, &conflicts);
  // JSON output always carries every field, even when no team is joined.
  if (context.json) {
    PrintJson(context.out, {{"joined", state.joined},
                            {"url", state.url},
                            {"role", state.role},
                            {"revision", state.lastRev},
                            {"last_online", state.lastOnline},
                            {"waiting", waiting},
                            {"conflicts", conflicts},
                            {"status", state.status}});
    return kExitOk;
  }
  if (!state.joined) {
    context.out << "not joined to a team\n";
    return kExitOk;
  }
  context.out << "team: " << state.url << "\nrole: " << state.role
              << "\nrevision: " << state.lastRev << "\nlast online: " << TimeText(state.lastOnline)
              << "\nwaiting edits: " << waiting << "\nconflict copies: " << conflicts << '\n';
  if (!state.status.empty()) context.out << "last failure: " << state.status << '\n';
  return kExitOk;
}

int RunTeamSyncBody(CliContext& context, const std::vector<std::string>&) {
  TeamSession session(context.store, context.dataDir);
  int code = kExitOk;
  if (!ConnectJoined(context, session, &code)) return code;
  SessionNews news;
  std::string error;
  if (!session.SyncAll(&news, &error)) return SyncFailed(context, error);
  PrintNews(context, news, "synchronised");
  return kExitOk;
}

int RunTeamLeaveBody(CliContext& context, const std::vector<std::string>&) {
  int kept = 0;
  std::string error;
  // Leave reports how many unsent edits it kept as conflict copies; a failure here leaves the
  // output empty.
  if (!context.store.WithConnection([&](SqlRunner& sql) { return team_outbox::Leave(sql, &kept); },
                                    true, &error)) {
    return CommandFailed(context, error);
  }
  if (context.json) {
    PrintJson(context.out, {{"left", true}, {"kept_as_conflict_copies", kept}});
  } else {
    context.out << "left the team";
    if (kept > 0) {
      context.out << "; " << kept << " unsent edits kept in " << team_tables::kConflictCategory;
    }
    context.out << '\n';
  }
  return kExitOk;
}

// The team commands run without the library opened for them: these open it to write (a
// join may be the first use of the data directory).
int InLibrary(CliContext& context, const std::vector<std::string>& arguments,
              int (*run)(CliContext&, const std::vector<std::string>&)) {
  std::string error;
  if (!EnsureDataDir(context.dataDir, &error)) return CommandFailed(context, error);
  if (!context.store.Open(context.dataDir, OpenMode::Write)) {
    return CommandFailed(context, context.store.StartUpError());
  }
  return run(context, arguments);
}

}  // namespace

int RunTeamJoin(CliContext& context, const std::vector<std::string>& arguments) {
  return InLibrary(context, arguments, RunTeamJoinBody);
}

int RunTeamStatus(CliContext& context, const std::vector<std::string>& arguments) {
  return InLibrary(context, arguments, RunTeamStatusBody);
}

int RunTeamSync(CliContext& context, const std::vector<std::string>& arguments) {
  return InLibrary(context, arguments, RunTeamSyncBody);
}

int RunTeamLeave(CliContext& context, const std::vector<std::string>& arguments) {
  return InLibrary(context, arguments, RunTeamLeaveBody);
}

}  // namespace velquo
