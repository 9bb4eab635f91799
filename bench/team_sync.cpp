// The team library on a throwaway PostgreSQL server: an edit on one desktop applied in
// another's library, the initial join of 100,000 phrases as a whole process, and one change
// fanned out to 100 sync engines.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "common/uuid.h"
#include "percentile.h"
#include "store/phrase_store.h"
#include "store/team_outbox.h"
#include "support/pg_cluster.h"
#include "support/run_program.h"
#include "support/temp_dir.h"
#include "sync/pg_connection.h"
#include "sync/sync_engine.h"
#include "sync/team_server.h"

namespace velquo {
namespace {

using Clock = std::chrono::steady_clock;
using bench::Percentile;
using testing::PgCluster;
using testing::TempDir;

// Fixed ids shared by TeamDatabase's seed rows, LocalId lookups, Desk::Content and FanOut100's
// pushes.
constexpr char kCategory[] = "00000000-0000-0000-0000-000000000001";
constexpr char kPhrase[] = "00000000-0000-0000-0000-000000000002";

// Nearest-rank figures in milliseconds. An empty vector gives 0.
void CountLatencies(benchmark::State& state, const std::vector<double>& ms) {
  state.counters["median_ms"] = Percentile(ms, 50);
  state.counters["p95_ms"] = Percentile(ms, 95);
}

// A team database with one category and one phrase; `ada` is its admin, `agnes` an agent.
std::string TeamDatabase(PgCluster& cluster) {
  // Roles are cluster-wide, so they are created once per process. Later calls reuse the first
  // result, and a failure then makes every later call fail.
  static const bool roles =
      cluster.Sql("postgres", "CREATE ROLE ada LOGIN; CREATE ROLE agnes LOGIN");
  const std::string db = cluster.CreateDatabase();
  PgConnection owner;
  PgError error;
  if (!roles || db.empty() || !owner.Open(cluster.Url(db), &error)) return {};
  TeamServer server(owner);
  std::string failure;
  // The owner initialises the schema and grants membership before ada connects as admin.
  if (!server.Init().ok || !server.AddMember("ada", TeamRole::Admin, &failure) ||
      !server.AddMember("agnes", TeamRole::Agent, &failure)) {
    return {};
  }
  PgConnection ada;
  if (!ada.Open(cluster.Url(db, "ada"), &error)) return {};
  TeamOperation category;
  category.opId = NewUuid();
  category.kind = TeamOperation::Kind::UpsertCategory;
  category.category = {kCategory, "Team", {}};
  TeamOperation phrase;
  phrase.opId = NewUuid();
  phrase.phrase.uuid = kPhrase;
  phrase.phrase.categoryUuid = kCategory;
  phrase.phrase.title = "greeting";
  phrase.phrase.content = "hello";
  // Category and phrase go in one batch, so the phrase's category exists when it is applied.
  if (TeamServer(ada).PushBatch({category, phrase}).status != TeamPushAnswer::Status::Applied) {
    return {};
  }
  return db;
}

// A desktop's library joined to the team, with its engine; `applied` is stamped each time the
// engine reports an exchange.
struct Desk {
  TempDir dir;
  PhraseStore store;
  std::unique_ptr<SyncEngine> engine;
  // Steady-clock ticks of the latest online report. 0 means "not yet", and the benchmarks reset it
  // to 0 to wait for a fresh report.
  std::atomic<std::int64_t> reported{0};

  bool Start(const std::string& url) {
    // The library joins the team before the engine starts, so the engine finds the join in the
    // data directory.
    if (!store.StartUp(dir.path()) ||
        !store.WithConnection([&](SqlRunner& sql) { return team_outbox::Join(sql, url); }, true)) {
      return false;
    }
    SyncEngine::Options options;
    options.dataDir = dir.path();
    engine = std::make_unique<SyncEngine>(options, [this](const SyncStatus& status) {
      // Only online statuses stamp the time, so a desk counts as reported once its engine has
      // reached the server.
      if (status.online) reported = Clock::now().time_since_epoch().count();
    });
    return engine->Start(nullptr);
  }
  std::string Content() {
    std::string content;
    store.WithConnection(
        [&](SqlRunner& sql) {
          // Reads the synced content straight from the local table. The result is empty while the
          // row is absent.
          ResultCursor cursor =
              sql.Query("select content from huashu where uuid = ?", {std::string_view(kPhrase)});
          if (cursor.Next()) content = cursor.TextColumn("content");
          return true;
        },
        false);
    return content;
  }
};

// The local id of the team row `uuid` in `table`; 0 when there is none.
int LocalId(PhraseStore& store, const std::string& table, std::string_view uuid) {
  int id = 0;
  store.WithConnection(
      [&](SqlRunner& sql) {
        // The table name is spliced into the SQL, and the uuid is bound as a parameter.
        ResultCursor cursor = sql.Query("select id from " + table + " where uuid = ?", {uuid});
        if (cursor.Next()) id = cursor.IntColumn("id");
        return true;
      },
      false);
  return id;
}

// Polls every 200 µs, so latencies are measured to about 0.2 ms. Returns false once the limit
// passes.
bool WaitFor(const std::function<bool()>& done, std::chrono::seconds limit) {
  const auto until = Clock::now() + limit;
  while (!done()) {
    if (Clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return true;
}

void EditAppliedOnOtherDesk(benchmark::State& state) {
  PgCluster& cluster = testing::SharedPgCluster();
  const std::string db = TeamDatabase(cluster);
  Desk a;
  Desk b;
  if (db.empty() || !a.Start(cluster.Url(db, "ada")) || !b.Start(cluster.Url(db, "agnes")) ||
      !WaitFor([&] { return a.reported > 0 && b.reported > 0; }, std::chrono::seconds(20))) {
    state.SkipWithError("no team server");
    return;
  }
  const int classId = LocalId(a.store, "class", kCategory);
  std::vector<double> latencies;
  int edit = 0;
  for (auto _ : state) {
    const std::string content = "edit " + std::to_string(++edit);
    // The lookup runs before start, so it stays out of the measured time.
    const int id = LocalId(a.store, "huashu", kPhrase);
    const auto start = Clock::now();
    a.store.UpdatePhrase(id, "greeting", content, "", classId, classId);
    // Wake makes the engine exchange now instead of waiting. The time covers a's push and b's pull
    // and apply.
    a.engine->Wake();
    if (!WaitFor([&] { return b.Content() == content; }, std::chrono::seconds(10))) {
      state.SkipWithError("the edit did not arrive");
      return;
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    latencies.push_back(seconds * 1000);
    // With UseManualTime, only this span is reported; the id lookups and the content string fall
    // outside it.
    state.SetIterationTime(seconds);
  }
  CountLatencies(state, latencies);
}
BENCHMARK(EditAppliedOnOtherDesk)->UseManualTime()->Iterations(100)->Unit(benchmark::kMillisecond);

void InitialJoin100k(benchmark::State& state) {
  PgCluster& cluster = testing::SharedPgCluster();
  const std::string db = TeamDatabase(cluster);
  // 100,000 phrases are seeded server-side in one INSERT, so building the data costs no client
  // round trips.
  if (db.empty() ||
      !cluster.Sql(db, std::string("INSERT INTO velquo.phrases (uuid, category, title, content) "
                                   "SELECT gen_random_uuid(), '") +
                           kCategory +
                           "', '短语 ' || i, repeat('您好，请问有什么可以帮您？', 4) || i "
                           "FROM generate_series(1, 100000) i")) {
    state.SkipWithError(cluster.Error().c_str());
    return;
  }
  double peakMb = 0;
  for (auto _ : state) {
    TempDir dir;
    const auto start = Clock::now();
    // Runs the real program as a child process, so each iteration includes its start-up. wait4
    // also returns the child's resource usage.
    const pid_t pid = testing::StartProgram({VELQUO_BINARY, "--data-dir", dir.path().string(),
                                             "team", "join", cluster.Url(db, "agnes")});
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("velquo team join failed");
      return;
    }
    // On Linux, ru_maxrss is in kilobytes, so dividing by 1024 gives MB. The largest value over
    // the iterations is kept.
    peakMb = std::max(peakMb, usage.ru_maxrss / 1024.0);
  }
  state.counters["peak_MB"] = peakMb;
}
BENCHMARK(InitialJoin100k)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void FanOut100(benchmark::State& state) {
  PgCluster& cluster = testing::SharedPgCluster();
  const std::string db = TeamDatabase(cluster);
  std::vector<std::unique_ptr<Desk>> desks;
  // Stops at the first failed start. The size check below then skips the benchmark.
  for (int i = 0; i < 100 && !db.empty(); ++i) {
    desks.push_back(std::make_unique<Desk>());
    if (!desks.back()->Start(cluster.Url(db, "agnes"))) break;
  }
  const auto allOnline = [&] {
    return std::all_of(desks.begin(), desks.end(), [](const auto& d) { return d->reported > 0; });
  };
  if (desks.size() != 100 || !WaitFor(allOnline, std::chrono::seconds(60))) {
    state.SkipWithError("the engines did not come online");
    return;
  }
  PgConnection ada;
  PgError error;
  ada.Open(cluster.Url(db, "ada"), &error);
  std::vector<double> latencies;
  int change = 0;
  for (auto _ : state) {
    // Reset before the push, so allOnline waits for a new report from each of the 100 engines.
    for (auto& desk : desks) desk->reported = 0;
    TeamOperation op;
    op.opId = NewUuid();
    op.phrase = {kPhrase, kCategory, "greeting", "change " + std::to_string(++change), {}, {}};
    const auto start = Clock::now();
    if (TeamServer(ada).Push(op).status != TeamPushAnswer::Status::Applied ||
        !WaitFor(allOnline, std::chrono::seconds(30))) {
      state.SkipWithError("the change did not reach every engine");
      return;
    }
    double slowest = 0;
    for (auto& desk : desks) {
      // Turns the stored tick count back into a time point to get each desk's delay since the
      // push.
      const double ms = std::chrono::duration<double, std::milli>(
                            Clock::time_point(Clock::duration(desk->reported.load())) - start)
                            .count();
      latencies.push_back(ms);
      slowest = std::max(slowest, ms);
    }
    // The iteration time is the slowest desk. All 100 delays feed the percentiles: 1,000 samples
    // over 10 iterations.
    state.SetIterationTime(slowest / 1000);
    // Sleeps after the iteration time is set, so the pause is not measured.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  CountLatencies(state, latencies);
}
BENCHMARK(FanOut100)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velquo

BENCHMARK_MAIN();
