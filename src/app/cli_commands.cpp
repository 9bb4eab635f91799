/*
 * Holds the subcommand table and the list and search commands, with helpers shared by every
 * command. Each run function reads through the opened store in its CliContext and writes lines or
 * a single JSON document to `context.out`; failures go to `context.err` through CommandFailed and
 * return kExitFailure. Subcommands() exposes kSubcommands, whose entries drive the help text, the
 * argument and option checks, and the dispatch in RunCli.
 */
#include "app/cli_commands.h"

#include <array>
#include <charconv>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>

#include "app/cli_exchange.h"
#include "app/cli_stats.h"
#include "app/cli_team.h"
#include "common/text.h"
#include "store/phrase_search.h"
#include "store/phrase_store.h"

namespace velquo {
namespace {

// Keys keep the order they are written in.
using json = nlohmann::ordered_json;

// Stored line breaks are CR LF; a terminal wants LF and an indent under the heading.
std::string Indented(std::string_view text) {
  // Line breaks become LF first, then each LF gets the indent: "a\r\nb" becomes "    a\n    b".
  std::string lines = ReplaceAllNoCase(text, "\r\n", "\n");
  return "    " + ReplaceAllNoCase(lines, "\n", "\n    ");
}

void PrintPhraseText(std::ostream& out, std::string_view title, std::string_view content,
                     std::string_view file) {
  out << title << '\n';
  if (!content.empty()) out << Indented(content) << '\n';
  if (!file.empty()) {
    // Stored file names separated by CR LF are shown on one line, separated by spaces.
    std::string files = ReplaceAllNoCase(file, "\r\n", " ");
    out << "    files: " << TrimSpaces(files) << '\n';
  }
}

// A category named by its exact title (the lowest id when titles repeat), or else by its id.
std::optional<Category> FindCategory(const std::vector<Category>& categories,
                                     std::string_view name) {
  // A title match wins over an id, so a category titled "7" is found before the category with id
  // 7.
  for (const Category& category : categories) {
    if (category.title == name) return category;
  }
  int id = 0;
  auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), id);
  // The whole name must parse as an int: "7x" is no id, while "-3" parses and is then looked up.
  if (ec == std::errc() && end == name.data() + name.size()) {
    for (const Category& category : categories) {
      if (category.id == id) return category;
    }
  }
  return std::nullopt;
}

int ListCategories(CliContext& context) {
  std::string error;
  if (!context.store.LoadCategories(&error)) return CommandFailed(context, error);
  json categories = json::array();
  for (const Category& category : context.store.Categories()) {
    // An error from any count stops the listing; since RunInLibrary drops buffered output on
    // failure, no partial list is printed.
    const int count = context.store.PhraseCount(category.id, &error);
    if (!error.empty()) return CommandFailed(context, error);
    if (context.json) {
      // In JSON mode entries are collected and printed once at the end as one document.
      categories.push_back({{"id", category.id}, {"title", category.title}, {"phrases", count}});
    } else {
      context.out << category.id << '\t' << category.title << '\t' << count
                  << (count == 1 ? " phrase\n" : " phrases\n");
    }
  }
  if (context.json) PrintJson(context.out, {{"categories", categories}});
  return kExitOk;
}

int ListPhrases(CliContext& context, std::string_view name) {
  std::string error;
  if (!context.store.LoadCategories(&error)) return CommandFailed(context, error);
  std::optional<Category> category = FindCategory(context.store.Categories(), name);
  if (!category) return CommandFailed(context, "no category '" + std::string(name) + "'");
  if (!context.store.LoadPhrases(category->id, &error)) return CommandFailed(context, error);
  json phrases = json::array();
  for (const Phrase& phrase : context.store.Phrases()) {
    if (context.json) {
      phrases.push_back({{"id", phrase.id},
                         {"title", phrase.title},
                         {"content", phrase.content},
                         {"file", phrase.file}});
    } else {
      // Each phrase is shown as "#id title", followed by its indented text and files.
      context.out << '#' << phrase.id << ' ';
      PrintPhraseText(context.out, phrase.title, phrase.content, phrase.file);
    }
  }
  // Phrases come out as a bare JSON array, while categories are wrapped in an object.
  if (context.json) PrintJson(context.out, phrases);
  return kExitOk;
}

int RunList(CliContext& context, const std::vector<std::string>& arguments) {
  return arguments.empty() ? ListCategories(context) : ListPhrases(context, arguments[0]);
}

std::string SearchUsageError(const std::vector<std::string>& arguments, std::string_view) {
  // Checks the cleaned keyword with the same CleanKeyword that RunSearch uses, so a word passing
  // here is what gets searched.
  const std::string keyword = CleanKeyword(arguments[0]);
  if (keyword.empty()) return "search needs a word that is not blank";
  if (KeywordTooLong(keyword)) {
    return "the search word is too long (at most " + std::to_string(kMaxKeywordChars) +
           " characters)";
  }
  return "";
}

int RunSearch(CliContext& context, const std::vector<std::string>& arguments) {
  // arguments[0] exists because the table demands exactly one argument for search.
  MatchResultSet results = context.store.SearchPhrases(CleanKeyword(arguments[0]));
  if (!results.error.empty()) return CommandFailed(context, "search failed: " + results.error);
  if (context.json) {
    json matches = json::array();
    for (const MatchEntry& match : results.matches) {
      matches.push_back({{"title", match.title}, {"content", match.content}, {"file", match.file}});
    }
    // The reported keyword is the one held in the results, not the raw argument.
    PrintJson(context.out, {{"keyword", results.keyword}, {"matches", matches}});
    return kExitOk;
  }
  context.out << results.Count() << (results.Count() == 1 ? " match" : " matches") << " for '"
              << results.keyword << "'\n";
  for (const MatchEntry& match : results.matches) {
    PrintPhraseText(context.out, match.title, match.content, match.file);
  }
  return kExitOk;
}

// These arrays have static storage, so the table's option spans stay valid for the whole run.
constexpr std::array<std::string_view, 3> kStatsOptions = {"days", "top", "unused"};
constexpr std::array<std::string_view, 6> kTeamOptions = {"url",  "role", "rev",
                                                          "days", "top",  "unused"};

// Fields after the run function, in order: takesMode, usageError, library mode, outputIsSummary,
// skipsLibrary, options. So stats and team skip opening the library, export and import only report
// what they did, and only import takes --mode and opens the library for writing.
constexpr std::array kSubcommands = {
    Subcommand{"list", "[CATEGORY]",
               "categories with their phrase counts, or one category's phrases", 0, 1, RunList},
    Subcommand{"search", "WORD", "phrases whose keywords or text contain WORD", 1, 1, RunSearch,
               false, SearchUsageError},
    Subcommand{"stats", "[--days N] [--top N] [--unused]",
               "the most used phrases of the last N days (30); with --unused, the unused too", 0, 0,
               RunStats, false, nullptr, OpenMode::Read, false, true, kStatsOptions},
    Subcommand{"export", "FILE", "write every phrase to the Excel workbook FILE (.xlsx)", 1, 1,
               RunExportCommand, false, ExportUsageError, OpenMode::Read, true},
    Subcommand{"import", "FILE --mode overwrite|append | FILE --team CATEGORY",
               "read phrases from an Excel workbook, replacing or adding to the library, or "
               "into a team category",
               1, 1, RunImportCommand, true, ImportUsageError, OpenMode::Write, true},
    Subcommand{"team", "join|status|sync|leave|admin|put|delete|history|restore|stats ...",
               "the team library on its PostgreSQL server (velquo team, for the forms)", 0, 7,
               RunTeamCommand, false, TeamUsageError, OpenMode::Read, false, true, kTeamOptions},
};

}  // namespace

int CommandFailed(CliContext& context, std::string_view reason) {
  context.err << "velquo: " << reason << '\n';
  return kExitFailure;
}

bool NumberOption(CliContext& context, const std::string& name, long long fallback, long long min,
                  long long* value) {
  const auto given = context.teamOptions.find(name);
  // An option left out is not an error; the fallback is used as is, even if below `min`.
  if (given == context.teamOptions.end()) {
    *value = fallback;
    return true;
  }
  const std::string& text = given->second;
  // Fails on trailing text ("12abc"), on a value below `min`, and on a number too large for long
  // long, which from_chars reports as out of range.
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *value);
  if (ec == std::errc() && end == text.data() + text.size() && *value >= min) return true;
  context.err << "velquo: --" << name << " needs a whole number of at least " << min << '\n';
  return false;
}

void PrintJson(std::ostream& out, const json& value) {
  // Stored text that is not valid UTF-8 is shown with replacement characters, not dropped.
  out << value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
}

std::span<const Subcommand> Subcommands() {
  return kSubcommands;
}

}  // namespace velquo
