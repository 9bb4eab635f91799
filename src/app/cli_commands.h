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
  // The named options given (--url, --days, ...): the team commands' and the stats options.
  std::map<std::string, std::string> teamOptions = {};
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
  // The data directory is not opened before the command runs: it works on a server, or checks
  // its options first; it opens the library itself when it needs it.
  bool skipsLibrary = false;
  // The named options it accepts, by name without dashes (--url, --days, ...).
  std::span<const std::string_view> options = {};
};

// Reports a failed command on `context.err`; returns kExitFailure.
int CommandFailed(CliContext& context, std::string_view reason);

// A whole-number option (--rev, --days, --top) of at least `min`, or `fallback` when it is
// not given; false after reporting a usage error.
bool NumberOption(CliContext& context, const std::string& name, long long fallback, long long min,
                  long long* value);

// Writes one JSON document on a line of its own.
void PrintJson(std::ostream& out, const nlohmann::ordered_json& value);

// Every subcommand, in the order the help lists them; the one place to add a new one.
std::span<const Subcommand> Subcommands();

}  // namespace velquo
