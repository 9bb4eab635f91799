/*
 * Turns argv into a CommandLine in one pass. Each argument is either an option, consumed here
 * together with its value when it takes one, or a positional word. After the loop the first
 * positional word becomes the subcommand and the rest become its arguments. Options this function
 * does not know are tried last through ParseTeamOption, which fills the same CommandLine. The
 * first usage error stops the parse and stays in `error`, along with whatever was parsed before
 * it. WantsDesktop then reads the result to choose between the desktop program and a subcommand.
 */
#include "app/cli_options.h"

#include <array>
#include <string_view>

namespace velquo {
namespace {

// "team": import's --team CATEGORY.
constexpr std::array<std::string_view, 6> kTeamValueOptions = {"url",  "role", "rev",
                                                               "days", "top",  "team"};

// A team option at argv[i] (advancing i past its value); false when `arg` is none of them.
bool ParseTeamOption(std::string_view arg, int argc, char** argv, int& i, CommandLine& line) {
  // --unused takes no value and has no "=" form, so "--unused=yes" is not matched here and ends as
  // an unknown option.
  if (arg == "--unused") {
    line.teamOptions["unused"] = "";
    return true;
  }
  for (std::string_view name : kTeamValueOptions) {
    const std::string option = "--" + std::string(name);
    std::string value;
    if (arg == option) {
      // Only an empty next argument is refused, so "--url -x" takes "-x" as the URL.
      if (i + 1 >= argc || std::string_view(argv[i + 1]).empty()) {
        line.error = "option " + option + " needs a value";
        // Returns true with `error` set, so true alone only means the option was recognised and
        // the caller still has to check `error`.
        return true;
      }
      value = argv[++i];
    } else if (arg.starts_with(option + "=")) {
      // "--days=7" gives "7", while "--days=" leaves an empty value that is refused just below.
      value = arg.substr(option.size() + 1);
      if (value.empty()) {
        line.error = "option " + option + " needs a value";
        return true;
      }
    } else {
      continue;
    }
    // A repeated option keeps its last value, since the map entry is overwritten.
    line.teamOptions[std::string(name)] = value;
    return true;
  }
  return false;
}

}  // namespace

CommandLine ParseCommandLine(int argc, char** argv) {
  CommandLine line;
  bool optionsEnded = false;
  std::vector<std::string> positional;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    // A lone "-", every word after "--" and any word not starting with a dash are positional, so
    // options and words may be mixed in any order.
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
    } else if (ParseTeamOption(arg, argc, argv, i, line)) {
      // The option was recognised, but ParseTeamOption may have found its value missing.
      if (!line.error.empty()) return line;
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

// dataDir is not checked, so a line with only --data-dir still opens the desktop program.
bool WantsDesktop(const CommandLine& line) {
  return line.error.empty() && line.subcommand.empty() && line.mode.empty() && !line.json &&
         !line.help && !line.version && line.teamOptions.empty();
}

}  // namespace velquo
