#include "app/cli.h"

#include <algorithm>
#include <iostream>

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

}  // namespace

int RunCli(const CommandLine& line) {
  if (!line.error.empty()) return UsageError(line.error);
  if (line.help) {
    PrintHelp(std::cout);
    return kExitOk;
  }
  if (line.version) {
    std::cout << "velquo " << kVersion << '\n';
    return kExitOk;
  }
  if (line.subcommand.empty()) return UsageError("--json and --mode need a subcommand");

  const auto commands = Subcommands();
  const auto command = std::find_if(commands.begin(), commands.end(), [&](const Subcommand& c) {
    return c.name == line.subcommand;
  });
  if (command == commands.end()) {
    return UsageError("unknown subcommand '" + line.subcommand + "'");
  }
  if (line.arguments.size() < command->minArguments ||
      line.arguments.size() > command->maxArguments || line.mode.empty() == command->takesMode) {
    return UsageError("usage: velquo " + std::string(command->name) + " " +
                      std::string(command->usage));
  }
  if ((command->name == "export" || command->name == "import") && line.arguments[0].empty()) {
    return UsageError("the file name is empty");
  }

  const std::filesystem::path dataDir = ResolveDataDir(line.dataDir);
  std::string error;
  if (!EnsureDataDir(dataDir, &error)) {
    std::cerr << error << '\n';
    return kExitFailure;
  }
  PhraseStore store;
  if (!store.StartUp(dataDir)) {
    std::cerr << store.StartUpError() << '\n';
    return kExitFailure;
  }
  CliContext context{store, dataDir, line.json, std::cout, std::cerr, line.mode};
  return command->run(context, line.arguments);
}

}  // namespace velquo
