/*
 * Helpers shared by the workbook benchmarks: one builds a generated library split across
 * categories, and the others read the process's peak resident memory so each benchmark can report
 * how far it grew during the run.
 */
#include "exchange_bench_support.h"

#include <sys/resource.h>

#include <string>

#include "store_corpus.h"

namespace velquo::bench {

std::vector<ImportRow> PhraseLibrary(int phrases, int categories) {
  std::vector<ImportRow> rows;
  for (int c = 0; c < categories; ++c) {
    // Integer division drops the remainder: 100,000 over 20 gives 5,000 per category, but 10 over
    // 3 gives only 9 rows.
    auto part = MakePhrases(phrases / categories, "分类" + std::to_string(c));
    rows.insert(rows.end(), part.begin(), part.end());
  }
  return rows;
}

double PeakRssMb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  // On Linux ru_maxrss is in kilobytes.
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void ReportMemory(benchmark::State& state, double peakBeforeMb) {
  const double peak = PeakRssMb();
  state.counters["peak_rss_MB"] = peak;
  state.counters["rss_growth_MB"] = peak - peakBeforeMb;
}

}  // namespace velquo::bench
