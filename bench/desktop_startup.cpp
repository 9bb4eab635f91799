// Start-up of the desktop program as a whole process, beside a well-known Qt clipboard manager
// (CopyQ): from the exec to its first window on screen, and the memory it holds once shown.
// Run it on the test bench: tests/e2e/bench.sh <build>/bench/desktop_startup_bench. The aim:
// a third of CopyQ's time, half its memory.
//
// CopyQ starts hidden (its window lives behind a tray icon the bench has no tray for): once its
// server listens it is asked to show with `copyq show`, as a user would.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "percentile.h"
#include "shown_windows.h"
#include "store_corpus.h"
#include "support/run_program.h"

namespace velquo {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// The resident memory of `pid` in MB; 0 when it cannot be read.
double ResidentMb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024;
  }
  return 0;
}

// Whether `pid` holds a listening local socket (its server is ready for commands).
bool Listening(pid_t pid) {
  std::set<std::string> inodes;
  std::error_code ec;
  for (const auto& fd :
       std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec)) {
    const std::string target = std::filesystem::read_symlink(fd.path(), ec).string();
    if (target.rfind("socket:[", 0) == 0) inodes.insert(target.substr(8, target.size() - 9));
  }
  // Num RefCount Protocol Flags Type St Inode Path; flag 00010000 marks a listening socket.
  std::ifstream table("/proc/net/unix");
  std::string line;
  std::getline(table, line);
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    std::string num, refs, protocol, flags, type, state, inode;
    fields >> num >> refs >> protocol >> flags >> type >> state >> inode;
    if (flags == "00010000" && inodes.contains(inode)) return true;
  }
  return false;
}

void Stop(pid_t pid) {
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
}

struct Start {
  double ms = -1;  // negative: no window came
  double mb = 0;
};

// Starts `argv`, runs `nudge` (given the pid) until the window shows, then lets it settle and
// reads its memory.
Start Measure(const std::vector<std::string>& argv, const testing::RunOptions& options,
              const std::function<void(pid_t)>& nudge) {
  bench::ShownWindows shown;
  Start start;
  const Clock::time_point begin = Clock::now();
  const pid_t pid = testing::StartProgram(argv, options);
  if (pid < 0) return start;
  while (!shown.ShownFor(pid)) {
    if (Clock::now() - begin > 30s) {
      Stop(pid);
      return start;
    }
    if (nudge) nudge(pid);
    std::this_thread::sleep_for(1ms);
  }
  start.ms = std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
  // Memory once the start has finished what it began (lists filled, icons loaded).
  std::this_thread::sleep_for(1s);
  start.mb = ResidentMb(pid);
  Stop(pid);
  return start;
}

void Report(benchmark::State& state, const std::function<Start()>& once) {
  once();  // the first start builds what later ones find (library, settings, caches)
  std::vector<double> ms;
  std::vector<double> mb;
  for (auto _ : state) {
    const Start start = once();
    if (start.ms < 0) {
      state.SkipWithError("no window came");
      return;
    }
    ms.push_back(start.ms);
    mb.push_back(start.mb);
    state.SetIterationTime(start.ms / 1e3);
  }
  state.counters["median_ms"] = bench::Percentile(ms, 50);
  state.counters["rss_MB"] = bench::Percentile(mb, 50);
}

// Velquo on a library of state.range(0) generated phrases (0: the seeded sample library).
void BM_Velquo(benchmark::State& state) {
  bench::BenchDir dir;
  if (state.range(0) > 0) {
    PhraseStore store;
    if (!bench::StartWithPhrases(store, dir.path(), static_cast<int>(state.range(0)), "常用")) {
      state.SkipWithError("no library");
      return;
    }
  }
  Report(state, [&] {
    return Measure({VELQUO_BINARY, "--data-dir", dir.path().string()}, {}, nullptr);
  });
}
BENCHMARK(BM_Velquo)->Arg(0)->Arg(10000)->Iterations(10)->UseManualTime()->Unit(
    benchmark::kMillisecond);

void BM_CopyQ(benchmark::State& state) {
  if (access("/usr/bin/copyq", X_OK) != 0) {
    state.SkipWithError("copyq is not installed");
    return;
  }
  // Settings and history of its own, as for a new user.
  bench::BenchDir home;
  testing::RunOptions options;
  for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
    options.env[name] = (home.path() / name).string();
  }
  Report(state, [&] {
    bool asked = false;
    return Measure({"copyq"}, options, [&](pid_t server) {
      if (!asked && Listening(server))
        asked = testing::RunProgram({"copyq", "show"}, nullptr, options) == 0;
    });
  });
}
BENCHMARK(BM_CopyQ)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velquo

BENCHMARK_MAIN();
