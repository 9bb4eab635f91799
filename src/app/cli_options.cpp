#include "app/cli_options.h"

#include <string_view>

namespace velquo {

CommandLine ParseCommandLine(int argc, char** argv) {
  CommandLine line;
  bool optionsEnded = false;
  std::vector<std::string> positional;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
      positional.emplace_back(arg);
    } else if (arg == "--") {
      optionsEnded = true;
    } else if (arg == "--json") {
      line.json = true;
    } else if (arg == "--help" || arg == "-h") {
      line.help = true;
    } else if (arg == "--version") {
      line.version = true;
    } else if (arg == "--data-dir") {
      if (i + 1 >= argc || std::string_view(argv[i + 1]).empty()) {
        line.error = "option --data-dir needs a directory";
        return line;
      }
      line.dataDir = argv[++i];
    } else if (arg.starts_with("--data-dir=")) {
      line.dataDir = arg.substr(std::string_view("--data-dir=").size());
      if (line.dataDir.empty()) {
        line.error = "option --data-dir needs a directory";
        return line;
      }
    } else if (arg == "--mode") {
      if (i + 1 >= argc || std::string_view(argv[i + 1]).empty()) {
        line.error = "option --mode needs a value";
        return line;
      }
      line.mode = argv[++i];
    } else if (arg.starts_with("--mode=")) {
      line.mode = arg.substr(std::string_view("--mode=").size());
      if (line.mode.empty()) {
        line.error = "option --mode needs a value";
        return line;
      }
    } else if (arg == "--team") {
      if (i + 1 >= argc || std::string_view(argv[i + 1]).empty()) {
        line.error = "option --team needs a category";
        return line;
      }
      line.team = argv[++i];
    } else if (arg.starts_with("--team=")) {
      line.team = arg.substr(std::string_view("--team=").size());
      if (line.team.empty()) {
        line.error = "option --team needs a category";
        return line;
      }
    } else {
      line.error = "unknown option '" + std::string(arg) + "'";
      return line;
    }
  }
  if (!positional.empty()) {
    line.subcommand = positional.front();
    line.arguments.assign(positional.begin() + 1, positional.end());
  }
  return line;
}

bool WantsDesktop(const CommandLine& line) {
  return line.error.empty() && line.subcommand.empty() && line.mode.empty() &&
         line.team.empty() && !line.json &&
         !line.help && !line.version;
}

}  // namespace velquo
