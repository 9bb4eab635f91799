/*
 * Dispatches velquo team through a table that lists each subcommand by up to three leading words,
 * with its bounds on argument count and its run function. FindTeamSubcommand picks the first row
 * whose words prefix the arguments, TeamUsageError checks the counts, and RunTeamCommand hands the
 * remaining words to the row's function. ConnectTeam and JoinedTeamUrl are the steps the
 * subcommands share to reach a server. JoinedTeamUrl takes --url, or else the URL stored when this
 * library joined. ConnectTeam opens the connection and, on a terminal, asks for a password when
 * the server needs one.
 */
#include "app/cli_team.h"

#include <termios.h>
#include <unistd.h>

#include <array>
#include <iostream>

#include "app/cli_commands.h"
#include "store/phrase_store.h"
#include "store/team_outbox.h"
#include "sync/pg_connection.h"
#include "sync/pg_url.h"

namespace velquo {
namespace {

// One row of the dispatch table. The bounds count only the positional words after `words`; options
// are not counted.
struct TeamSubcommand {
  std::array<std::string_view, 3> words;  // the leading words; "" ends them
  std::string_view usage;                 // for the usage error
  std::size_t minArguments;               // after the words
  std::size_t maxArguments;
  int (*run)(CliContext& context, const std::vector<std::string>& arguments);
};

// Rows are tried in order. "team admin" alone matches no row, since every admin row needs a second
// word.
constexpr std::array kTeamSubcommands = {
    TeamSubcommand{{"join", "", ""}, "team join URL", 1, 1, RunTeamJoin},
    TeamSubcommand{{"status", "", ""}, "team status", 0, 0, RunTeamStatus},
    TeamSubcommand{{"sync", "", ""}, "team sync", 0, 0, RunTeamSync},
    TeamSubcommand{{"leave", "", ""}, "team leave", 0, 0, RunTeamLeave},
    TeamSubcommand{{"admin", "init", ""}, "team admin init URL", 1, 1, RunTeamAdminInit},
    TeamSubcommand{{"admin", "member", "add"},
                   "team admin member add URL ROLE --role admin|editor|agent",
                   2,
                   2,
                   RunTeamMemberAdd},
    TeamSubcommand{
        {"admin", "grant", ""}, "team admin grant URL ROLE CATEGORY", 3, 3, RunTeamGrant},
    TeamSubcommand{
        {"put", "", ""}, "team put CATEGORY TITLE TEXT [UUID] [--url URL]", 3, 4, RunTeamPut},
    TeamSubcommand{{"delete", "", ""}, "team delete UUID [--url URL]", 1, 1, RunTeamDelete},
    TeamSubcommand{{"history", "", ""}, "team history UUID [--url URL]", 1, 1, RunTeamHistory},
    TeamSubcommand{
        {"restore", "", ""}, "team restore UUID --rev N [--url URL]", 1, 1, RunTeamRestore},
    TeamSubcommand{{"stats", "", ""},
                   "team stats [--days N] [--top N] [--unused] [--url URL]",
                   0,
                   0,
                   RunTeamStats},
};

std::size_t WordCount(const TeamSubcommand& command) {
  std::size_t n = 0;
  while (n < command.words.size() && !command.words[n].empty()) ++n;
  return n;
}

// The subcommand the words name, and where its arguments start.
const TeamSubcommand* FindTeamSubcommand(const std::vector<std::string>& arguments,
                                         std::size_t* first) {
  for (const TeamSubcommand& command : kTeamSubcommands) {
    const std::size_t n = WordCount(command);
    if (arguments.size() < n) continue;
    bool match = true;
    // For "put Cat Title Text" the "put" row matches with *first = 1, which leaves three
    // arguments.
    for (std::size_t i = 0; i < n; ++i) match = match && arguments[i] == command.words[i];
    if (match) {
      *first = n;
      return &command;
    }
  }
  return nullptr;
}

std::string TeamUsages() {
  std::string all;
  for (const TeamSubcommand& command : kTeamSubcommands) {
    all += "\n  velquo " + std::string(command.usage);
  }
  return all;
}

// Reads a line from the terminal with echo off.
std::string PromptPassword(const std::string& shownUrl) {
  // The prompt and the closing newline go to standard error, so standard output carries only the
  // command's result.
  std::cerr << "Password for " << shownUrl << ": " << std::flush;
  termios saved{};
  // When standard input is not a terminal, tcgetattr fails and the line is read with echo left as
  // it is.
  const bool terminal = tcgetattr(STDIN_FILENO, &saved) == 0;
  if (terminal) {
    termios quiet = saved;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    // TCSAFLUSH also discards input typed before the prompt, so only what follows it becomes the
    // password.
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
  }
  std::string password;
  std::getline(std::cin, password);
  if (terminal) tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
  // The Enter key was not echoed, so a newline is written to end the prompt's line.
  std::cerr << '\n';
  return password;
}

}  // namespace

// The mode is ignored here. An empty word list lists the commands without calling the word
// unknown.
std::string TeamUsageError(const std::vector<std::string>& arguments, std::string_view) {
  std::size_t first = 0;
  const TeamSubcommand* command = FindTeamSubcommand(arguments, &first);
  if (command == nullptr) {
    return (arguments.empty() ? "the team commands are:"
                              : "unknown team command; the team commands are:") +
           TeamUsages();
  }
  // For example "put" accepts three or four arguments, while most rows accept exactly zero or
  // exactly one.
  const std::size_t count = arguments.size() - first;
  if (count < command->minArguments || count > command->maxArguments) {
    return "usage: velquo " + std::string(command->usage);
  }
  return "";
}

int RunTeamCommand(CliContext& context, const std::vector<std::string>& arguments) {
  std::size_t first = 0;
  const TeamSubcommand* command = FindTeamSubcommand(arguments, &first);
  // The match is dereferenced without a check, so this must only run on words for which
  // TeamUsageError returned empty.
  return command->run(context, {arguments.begin() + static_cast<long>(first), arguments.end()});
}

bool ConnectTeam(CliContext& context, const std::string& url, PgConnection* pg) {
  PgError error;
  if (pg->Open(url, &error)) return true;
  // A second try happens only when the server asked for a password and a person at the terminal
  // can type one; otherwise the first error is reported.
  if (error.needsPassword && isatty(STDIN_FILENO) == 1) {
    if (pg->Open(url, &error, PromptPassword(RedactedPgUrl(url)))) return true;
  }
  CommandFailed(context, error.message);
  return false;
}

bool JoinedTeamUrl(CliContext& context, std::string* url) {
  const auto given = context.teamOptions.find("url");
  // --url wins even when this library has joined a team.
  if (given != context.teamOptions.end()) {
    *url = given->second;
    return true;
  }
  // Without one, the team this library joined; a library that is missing or damaged is only
  // read here, never created.
  TeamState state;
  // If the store cannot be opened, state keeps its default value and the command reaches the error
  // below.
  if (context.store.Open(context.dataDir, OpenMode::Read)) {
    context.store.WithConnection(
        [&](SqlRunner& sql) {
          state = team_outbox::State(sql);
          return true;
        },
        false);
  }
  if (state.joined) {
    *url = state.url;
    return true;
  }
  context.err << "velquo: give the team server with --url URL, or join it first (velquo team "
                 "join URL)\n";
  return false;
}

}  // namespace velquo
