#pragma once

#include <map>
#include <string>
#include <vector>

namespace velquo {

// The parsed command line. Options may stand anywhere; "--" ends them.
struct CommandLine {
  std::string subcommand;              // empty: none given
  std::vector<std::string> arguments;  // the subcommand's own arguments
  std::string dataDir;                 // --data-dir DIR (or --data-dir=DIR)
  std::string mode;                    // --mode MODE (or --mode=MODE), for import
  // The team commands' options by name without dashes: --url, --role, --rev, --days, --top
  // (each with a value, "--name VALUE" or "--name=VALUE") and --unused (value "").
  std::map<std::string, std::string> teamOptions;
  bool json = false;
  bool help = false;
  bool version = false;
  std::string error;  // a usage error, reported with exit code 2
};

CommandLine ParseCommandLine(int argc, char** argv);

// True when the line asks for the desktop program: no subcommand and no option other than
// --data-dir.
bool WantsDesktop(const CommandLine& line);

}  // namespace velquo
