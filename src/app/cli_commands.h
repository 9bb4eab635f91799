#pragma once

#include <filesystem>
#include <iosfwd>
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "store/phrase_store.h"

namespace velquo {

// Exit codes of the command line.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

// What a subcommand works with: the started store of the chosen data directory.
struct CliContext {
  PhraseStore& store;
  std::filesystem::path dataDir;
  bool json = false;
  std::ostream& out;
  std::ostream& err;
  std::string mode = {};                                // --mode, for the subcommands that take it
  std::map<std::string, std::string> teamOptions = {};  // for the team commands
};

struct Subcommand {
  std::string_view name;
  std::string_view usage;    // arguments after the name, for the help text
  std::string_view summary;  // one line for the help text
  std::size_t minArguments;
  std::size_t maxArguments;
  int (*run)(CliContext& context, const std::vector<std::string>& arguments);
  bool takesMode = false;  // accepts --mode
  // The usage error in the arguments or the mode, checked before anything is touched; empty
  // when there is none. Null: the argument count is the only check.
  std::string (*usageError)(const std::vector<std::string>& arguments,
                            std::string_view mode) = nullptr;
  OpenMode library = OpenMode::Read;
  // Its output only reports what it did: once the command succeeded, output that cannot be
  // written is said on standard error and does not fail it (a retry would do it twice).
  bool outputIsSummary = false;
  // Works on a server, not on the library: the data directory is not opened (the command
  // opens the library itself when it needs it).
  bool skipsLibrary = false;
  // Accepts the team options (--url, --role, ...).
  bool takesTeamOptions = false;
};

// Reports a failed command on `context.err`; returns kExitFailure.
int CommandFailed(CliContext& context, std::string_view reason);

// Writes one JSON document on a line of its own.
void PrintJson(std::ostream& out, const nlohmann::ordered_json& value);

// Every subcommand, in the order the help lists them; the one place to add a new one.
std::span<const Subcommand> Subcommands();

}  // namespace velquo
