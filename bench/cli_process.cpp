// Whole `velquo` processes on a library of 100,000 phrases, as a script runs them: --version,
// list, and search beside the sqlite3 shell running the same LIKE query on the same file.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "store/phrase_store.h"
#include "store_corpus.h"
#include "support/run_program.h"

namespace velquo::bench {
namespace {

// One library for every case, built on first use by a child process, so that the programs
// are started from a process of modest size.
const BenchDir& Library() {
  static BenchDir dir;
  static const bool built = [] {
    const pid_t child = fork();
    if (child == 0) {
      PhraseStore store;
      const bool ok = store.StartUp(dir.path()) &&
                      store.ImportLibrary(MakePhrases(100000, "商品咨询"), ImportMode::Append);
      _exit(ok ? 0 : 1);
    }
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
  }();
  (void)built;
  return dir;
}

void RunProcess(benchmark::State& state, std::vector<std::string> argv) {
  const std::string data = Library().path().string();
  for (std::string& arg : argv) {
    if (arg == "DATA_DIR") arg = data;
    if (arg == "DATA_FILE") arg = data + "/data";
  }
  std::string out;
  for (auto _ : state) {
    out.clear();
    if (testing::RunProgram(argv, &out) != 0) {
      state.SkipWithError("the program failed");
      return;
    }
  }
  state.counters["output_bytes"] = static_cast<double>(out.size());
}

const std::string kSearchSql = std::string("select * from huashu where content like '%") +
                               kRareWord + "%' or title like '%" + kRareWord + "%'";
const std::vector<std::string> kVersion = {VELQUO_BINARY, "--version"};
const std::vector<std::string> kList = {VELQUO_BINARY, "--data-dir", "DATA_DIR", "list"};
const std::vector<std::string> kSearch = {VELQUO_BINARY, "--data-dir", "DATA_DIR", "search",
                                          kRareWord};
const std::vector<std::string> kShellSearch = {"sqlite3", "DATA_FILE", kSearchSql};

BENCHMARK_CAPTURE(RunProcess, velquo_version, kVersion)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(RunProcess, velquo_list, kList)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(RunProcess, velquo_search, kSearch)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(RunProcess, sqlite3_shell_search, kShellSearch)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

}  // namespace
}  // namespace velquo::bench

BENCHMARK_MAIN();
