/*
 * Runs one subcommand, --help or --version without a window and turns the result into exit code 0,
 * 1 or 2. RunCli checks the parsed line against the Subcommands table in a fixed order before
 * touching any file, then resolves the data directory and creates it only for a command that
 * writes the library. RunInLibrary opens the store, runs the command with its output held in a
 * string stream, and writes that output in one piece only on success. When a run fails and no
 * library file existed before, the library files and any directories made for them are removed
 * again.
 */
#include "app/cli.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iostream>
#include <sstream>

#include "app/cli_commands.h"
#include "common/data_dir.h"
#include "common/version.h"
#include "store/phrase_store.h"

namespace velquo {
namespace {

void PrintHelp(std::ostream& out) {
  out << "Usage: velquo [OPTIONS] [SUBCOMMAND [ARGUMENTS]]\n\n"
         "Without a subcommand, starts the desktop program.\n\nSubcommands:\n";
  for (const Subcommand& command : Subcommands()) {
    std::string head = std::string(command.name) + " " + std::string(command.usage);
    // Pads name and usage to column 22 with at least two spaces: "list [CATEGORY]" (15 chars)
    // becomes 22 wide, a 30-char head becomes 32.
    head.resize(std::max<std::size_t>(head.size() + 2, 22), ' ');
    out << "  velquo " << head << command.summary << '\n';
  }
  out << "\nOptions:\n"
         "  --data-dir DIR  use DIR for the database file 'data' (default: the program's\n"
         "                  directory when writable, else $XDG_DATA_HOME/velquo;\n"
         "                  $VELQUO_DATA_DIR overrides the default)\n"
         "  --json          print JSON instead of lines\n"
         "  --mode MODE     import only: overwrite or append\n"
         "  --team CATEGORY import only: into the team category CATEGORY, as one change\n"
         "  --url URL       team commands: the team server (postgresql://...)\n"
         "  --days N, --top N, --unused\n"
         "                  stats and team stats: the last N days (30), the N most used\n"
         "                  (20), and the phrases not used in those days\n"
         "  --role, --rev   team commands: see 'velquo team'\n"
         "  --help          show this help\n"
         "  --version       show the version\n\n"
         "Exit codes: 0 done, 1 failed, 2 usage error.\n";
}

bool TakesOption(const Subcommand& command, std::string_view option) {
  return std::ranges::find(command.options, option) != command.options.end();
}

// "velquo stats, velquo team": where a named option belongs.
std::string CommandsTaking(std::string_view option) {
  std::string names;
  for (const Subcommand& command : Subcommands()) {
    if (!TakesOption(command, option)) continue;
    // For "days" this yields "velquo stats, velquo team", following the table's order.
    names += (names.empty() ? "velquo " : ", velquo ") + std::string(command.name);
  }
  return names;
}

int UsageError(const std::string& message) {
  std::cerr << "velquo: " << message << "\nTry 'velquo --help'.\n";
  return kExitUsage;
}

// Writes the output all, or says why it could not (a full disk, a closed pipe).
bool WriteOutput(std::string_view text, std::string* reason) {
  std::cout.write(text.data(), static_cast<std::streamsize>(text.size()));
  // Flushing before checking the stream makes a failed write show up here rather than at exit; the
  // reason is taken from errno.
  std::cout.flush();
  if (std::cout) return true;
  *reason = std::strerror(errno);
  return false;
}

// Output that cannot be written fails a command whose output is what it was asked for.
int WriteResult(std::string_view text) {
  std::string reason;
  if (WriteOutput(text, &reason)) return kExitOk;
  std::cerr << "velquo: cannot write the output: " << reason << '\n';
  return kExitFailure;
}

// Opens the library as `command` needs it, runs the command and writes its output.
int RunInLibrary(const Subcommand& command, const CommandLine& line,
                 const std::filesystem::path& dataDir) {
  PhraseStore store;
  // A command marked skipsLibrary receives the store unopened and opens it itself if needed.
  if (!command.skipsLibrary && !store.Open(dataDir, command.library)) {
    std::cerr << store.StartUpError() << '\n';
    return kExitFailure;
  }
  // A command that fails part-way writes nothing to standard output.
  std::ostringstream out;
  CliContext context{store, dataDir, line.json, out, std::cerr, line.mode, line.teamOptions};
  const int code = command.run(context, line.arguments);
  // On failure the buffered output is dropped; the command has already written its reason to
  // standard error.
  if (code != kExitOk) return code;
  // Output that is the command's result must reach standard output, or the run fails with code 1.
  if (!command.outputIsSummary) return WriteResult(out.view());
  std::string reason;
  // For a summary the change is already made, so a write failure is reported on standard error
  // together with the summary text, and the exit code stays 0.
  if (!WriteOutput(out.view(), &reason)) {
    std::cerr << "velquo: done, but the summary could not be written to the output (" << reason
              << "): " << out.view() << std::flush;
  }
  return kExitOk;
}

// Takes away the library a failed run created, and the directories it created for it.
void RemoveNewLibrary(const std::filesystem::path& dataDir, const std::filesystem::path& created) {
  std::error_code ec;
  // Removes the database file and the files named after it with each suffix; errors are ignored
  // through `ec`.
  for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
    std::filesystem::remove(dataDir / (std::string(PhraseStore::kFileName) + suffix), ec);
  }
  RemoveCreatedDirs(dataDir, created);
}

}  // namespace

int RunCli(const CommandLine& line) {
  // The order matters: a parse error beats --help, and --help and --version need no subcommand.
  if (!line.error.empty()) return UsageError(line.error);
  if (line.help) {
    std::ostringstream help;
    PrintHelp(help);
    return WriteResult(help.view());
  }
  if (line.version) return WriteResult("velquo " + std::string(kVersion) + "\n");
  // Only reached when options were given with neither a subcommand, --help nor --version.
  if (line.subcommand.empty()) return UsageError("--json and --mode need a subcommand");

  const auto commands = Subcommands();
  const auto command = std::find_if(commands.begin(), commands.end(),
                                    [&](const Subcommand& c) { return c.name == line.subcommand; });
  if (command == commands.end()) {
    return UsageError("unknown subcommand '" + line.subcommand + "'");
  }
  // import --team CATEGORY adds to a team category in place of --mode.
  const bool toTeam = line.teamOptions.contains("team");
  // --team must be the only named option, come with import, and replace --mode.
  if (toTeam && (command->name != "import" || !line.mode.empty() || line.teamOptions.size() > 1)) {
    return UsageError("--team goes with import, in place of --mode");
  }
  // --team counts as a mode here, so import's takesMode check passes without --mode.
  const bool modeGiven = !line.mode.empty() || toTeam;
  if (line.arguments.size() < command->minArguments ||
      line.arguments.size() > command->maxArguments || modeGiven != command->takesMode) {
    return UsageError("usage: velquo " + std::string(command->name) + " " +
                      std::string(command->usage));
  }
  // With --team this loop sees only "team", since any other option was rejected above.
  for (const auto& [name, value] : line.teamOptions) {
    if (!toTeam && !TakesOption(*command, name)) {
      return UsageError("option --" + name + " goes with " + CommandsTaking(name) + ", not with " +
                        line.subcommand);
    }
  }
  if (command->usageError) {
    // For --team the check sees "append", which ImportUsageError accepts.
    const std::string message = command->usageError(line.arguments, toTeam ? "append" : line.mode);
    if (!message.empty()) return UsageError(message);
  }

  const std::filesystem::path dataDir = ResolveDataDir(line.dataDir);
  // Only a command that writes the library may create it, and a run that fails takes back
  // the library and the directories it made.
  std::error_code ec;
  // If the existence check itself errors, the library is treated as present, so a failure never
  // deletes a file that might have been there.
  const bool hadLibrary = std::filesystem::exists(dataDir / PhraseStore::kFileName, ec) || ec;
  std::filesystem::path created;
  // Read-only commands and those that skip the library never create the directory; `created`
  // records what EnsureDataDir made.
  if (command->library != OpenMode::Read && !command->skipsLibrary) {
    std::string error;
    if (!EnsureDataDir(dataDir, &error, &created)) {
      // Directories made before EnsureDataDir failed are taken back as well.
      RemoveCreatedDirs(dataDir, created);
      std::cerr << error << '\n';
      return kExitFailure;
    }
  }
  const int code = RunInLibrary(*command, line, dataDir);
  // Cleanup runs only when no library file was there before, so an existing library is never
  // removed.
  if (code != kExitOk && !hadLibrary) RemoveNewLibrary(dataDir, created);
  return code;
}

}  // namespace velquo
