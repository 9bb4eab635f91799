/*
 * Implements velquo stats and the report it shares with velquo team stats. ReadStatsOptions fills
 * StatsOptions from the parsed team options. RunStats then opens the local store read-only and
 * asks it for use counts since a start day. PrintStats turns each listed phrase into a StatsRow
 * through LocalRow, and PrintStatsRows writes either one JSON object or headed tab-separated
 * lines.
 */
#include "app/cli_stats.h"

#include <algorithm>
#include <ostream>

#include "app/cli_commands.h"
#include "store/keyboard_search.h"
#include "store/phrase_store.h"

namespace velquo {
namespace {

using json = nlohmann::ordered_json;

// 1 gives "1 day", while 0 or 30 give "0 days" or "30 days".
std::string DaysText(long long days) {
  return std::to_string(days) + (days == 1 ? " day" : " days");
}

StatsRow LocalRow(const PhraseUses& phrase, bool used) {
  std::string line = phrase.category + '\t' + phrase.title + '\t' + std::to_string(phrase.id);
  // Only rows of used phrases begin with their count, e.g. "12\tGreetings\tHello\t7"; the JSON
  // object carries "uses" in both lists.
  if (used) line = std::to_string(phrase.uses) + '\t' + line;
  return {{{"id", phrase.id},
           {"title", phrase.title},
           {"category", phrase.category},
           {"uses", phrase.uses}},
          line};
}

}  // namespace

int StatsOptions::QueryDays() const {
  // Clamps to 36500 before narrowing, so a huge --days never overflows the cast to int.
  return static_cast<int>(std::min(days, 36500LL));
}

int StatsOptions::QueryTop() const {
  return static_cast<int>(std::min(top, 1000000LL));
}

bool ReadStatsOptions(CliContext& context, StatsOptions* options) {
  options->unused = context.teamOptions.contains("unused");
  // && stops at the first bad option, so --top is not read when --days is wrong.
  return NumberOption(context, "days", 30, 1, &options->days) &&
         NumberOption(context, "top", 20, 1, &options->top);
}

void PrintStatsRows(CliContext& context, const StatsOptions& options,
                    const std::vector<StatsRow>& top, const std::vector<StatsRow>& unused) {
  if (context.json) {
    const auto array = [](const std::vector<StatsRow>& rows) {
      json values = json::array();
      for (const StatsRow& row : rows) values.push_back(row.json);
      return values;
    };
    // "days" is the value given on the command line, not the clamped one the query used.
    json value = {{"days", options.days}, {"top", array(top)}};
    if (options.unused) value["unused"] = array(unused);
    PrintJson(context.out, value);
    return;
  }
  context.out << "most used in the last " << DaysText(options.days) << ":\n";
  for (const StatsRow& row : top) context.out << row.line << '\n';
  if (!options.unused) return;
  context.out << "not used in the last " << DaysText(options.days) << ":\n";
  for (const StatsRow& row : unused) context.out << row.line << '\n';
}

int RunStats(CliContext& context, const std::vector<std::string>&) {
  StatsOptions options;
  if (!ReadStatsOptions(context, &options)) return kExitUsage;
  // Opened only once the options are right: a usage error touches nothing.
  if (!context.store.Open(context.dataDir, OpenMode::Read)) {
    context.err << context.store.StartUpError() << '\n';
    return kExitFailure;
  }
  const PhraseUseStats stats =
      context.store.UseStats(KeyboardSearch::Today() - options.QueryDays() + 1,
                             static_cast<std::size_t>(options.QueryTop()));
  if (!stats.error.empty()) return CommandFailed(context, stats.error);
  PrintStats(context, options, stats.top, stats.unused, LocalRow);
  return kExitOk;
}

}  // namespace velquo
