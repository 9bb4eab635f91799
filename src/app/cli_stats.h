#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace velquo {

struct CliContext;

// What velquo stats and velquo team stats take: --days N and --top N, each at least 1, and
// --unused.
struct StatsOptions {
  long long days = 30;
  long long top = 20;
  bool unused = false;

  // What a query is given: more than a century of days, or more than a million phrases, lists
  // nothing more.
  int QueryDays() const;
  int QueryTop() const;
};

// False after reporting a usage error.
bool ReadStatsOptions(CliContext& context, StatsOptions* options);

// One phrase of a stats report: its JSON object and its line of tab-separated columns.
struct StatsRow {
  nlohmann::ordered_json json;
  std::string line;
};

// The report both commands print: {"days", "top", "unused" (with --unused)} with --json, else
// each list's lines under a heading ("most used in the last 30 days:").
void PrintStatsRows(CliContext& context, const StatsOptions& options,
                    const std::vector<StatsRow>& top, const std::vector<StatsRow>& unused);

// The same for the phrases a query listed: `toRow(phrase, used)` makes each one's row.
template <typename Uses, typename ToRow>
void PrintStats(CliContext& context, const StatsOptions& options, const std::vector<Uses>& top,
                const std::vector<Uses>& unused, ToRow toRow) {
  std::vector<StatsRow> topRows;
  std::vector<StatsRow> unusedRows;
  for (const Uses& phrase : top) topRows.push_back(toRow(phrase, true));
  for (const Uses& phrase : unused) unusedRows.push_back(toRow(phrase, false));
  PrintStatsRows(context, options, topRows, unusedRows);
}

// velquo stats: the local library's use over the last days, as KeyboardSearch counts it.
int RunStats(CliContext& context, const std::vector<std::string>& arguments);

}  // namespace velquo
