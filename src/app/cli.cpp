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
    head.resize(std::max<std::size_t>(head.size() + 2, 22), ' ');
    out << "  velquo " << head << command.summary << '\n';
  }
  out << "\nOptions:\n"
         "  --data-dir DIR  use DIR for the database file 'data' (default: the program's\n"
         "                  directory when writable, else $XDG_DATA_HOME/velquo;\n"
         "                  $VELQUO_DATA_DIR overrides the default)\n"
         "  --json          print JSON instead of lines\n"
         "  --mode MODE     import only: overwrite or append\n"
         "  --help          show this help\n"
         "  --version       show the version\n\n"
         "Exit codes: 0 done, 1 failed, 2 usage error.\n";
}

int UsageError(const std::string& message) {
  std::cerr << "velquo: " << message << "\nTry 'velquo --help'.\n";
  return kExitUsage;
}

// Writes a finished command's output; output that cannot be written all (a full disk, a closed
// pipe) fails the command.
int WriteOutput(std::string_view text) {
  std::cout.write(text.data(), static_cast<std::streamsize>(text.size()));
  std::cout.flush();
  if (std::cout) return kExitOk;
  std::cerr << "velquo: cannot write the output: " << std::strerror(errno) << '\n';
  return kExitFailure;
}

}  // namespace

int RunCli(const CommandLine& line) {
  if (!line.error.empty()) return UsageError(line.error);
  if (line.help) {
    std::ostringstream help;
    PrintHelp(help);
    return WriteOutput(help.view());
  }
  if (line.version) return WriteOutput("velquo " + std::string(kVersion) + "\n");
  if (line.subcommand.empty()) return UsageError("--json and --mode need a subcommand");

  const auto commands = Subcommands();
  const auto command = std::find_if(commands.begin(), commands.end(),
                                    [&](const Subcommand& c) { return c.name == line.subcommand; });
  if (command == commands.end()) {
    return UsageError("unknown subcommand '" + line.subcommand + "'");
  }
  if (line.arguments.size() < command->minArguments ||
      line.arguments.size() > command->maxArguments || line.mode.empty() == command->takesMode) {
    return UsageError("usage: velquo " + std::string(command->name) + " " +
                      std::string(command->usage));
  }
  if (command->usageError) {
    const std::string message = command->usageError(line.arguments, line.mode);
    if (!message.empty()) return UsageError(message);
  }

  const std::filesystem::path dataDir = ResolveDataDir(line.dataDir);
  std::string error;
  if (!EnsureDataDir(dataDir, &error)) {
    std::cerr << error << '\n';
    return kExitFailure;
  }
  PhraseStore store;
  if (!store.Open(dataDir)) {
    std::cerr << store.StartUpError() << '\n';
    return kExitFailure;
  }
  // A command that fails part-way writes nothing to standard output.
  std::ostringstream out;
  CliContext context{store, dataDir, line.json, out, std::cerr, line.mode};
  const int code = command->run(context, line.arguments);
  return code == kExitOk ? WriteOutput(out.view()) : code;
}

}  // namespace velquo
