// The team server as a desktop meets it: one edit pushed (its own transaction and revision),
// the pull that follows a notification, and a team import of 1,000 phrases in one batch.
// Against a throwaway local server (tests/support/pg_cluster.h), so the figures leave out the
// network.
#include <benchmark/benchmark.h>

#include "support/pg_cluster.h"
#include "sync/team_server.h"
#include "sync/uuid.h"

namespace velquo::bench {
namespace {

using testing::PgCluster;
using testing::SharedPgCluster;

// A fresh team library whose creator, the superuser, pushes; false after reporting.
bool OpenTeam(benchmark::State& state, PgConnection* pg, std::string* category) {
  PgCluster& cluster = SharedPgCluster();
  const std::string db = cluster.ok() ? cluster.CreateDatabase() : "";
  PgError error;
  if (db.empty() || !pg->Open(cluster.Url(db), &error) || !TeamServer(*pg).Init().ok) {
    state.SkipWithError(("no team server: " + cluster.Error() + error.message).c_str());
    return false;
  }
  TeamOperation op;
  op.opId = NewUuid();
  op.kind = TeamOperation::Kind::UpsertCategory;
  op.category = {NewUuid(), "bench", {}};
  *category = op.category.uuid;
  return TeamServer(*pg).Push(op).status == TeamPushAnswer::Status::Applied;
}

TeamOperation PhraseOp(const std::string& category, int n) {
  TeamOperation op;
  op.opId = NewUuid();
  op.kind = TeamOperation::Kind::UpsertPhrase;
  op.phrase.uuid = NewUuid();
  op.phrase.categoryUuid = category;
  op.phrase.title = "phrase " + std::to_string(n);
  op.phrase.content = std::string(200, 'x');
  return op;
}

void PushOneEdit(benchmark::State& state) {
  PgConnection pg;
  std::string category;
  if (!OpenTeam(state, &pg, &category)) return;
  TeamServer server(pg);
  int n = 0;
  for (auto _ : state) {
    if (server.Push(PhraseOp(category, ++n)).status != TeamPushAnswer::Status::Applied) {
      state.SkipWithError("push failed");
    }
  }
}

void PullLatestEdit(benchmark::State& state) {
  PgConnection pg;
  std::string category;
  if (!OpenTeam(state, &pg, &category)) return;
  TeamServer server(pg);
  for (int i = 0; i < 1000; ++i) server.Push(PhraseOp(category, i));
  const std::int64_t last = server.Pull(0).revision;
  for (auto _ : state) {
    const TeamPull pull = server.Pull(last - 1);
    if (!pull.ok || pull.phrases.size() != 1) state.SkipWithError("pull failed");
  }
}

void PushImportOf1000(benchmark::State& state) {
  PgConnection pg;
  std::string category;
  if (!OpenTeam(state, &pg, &category)) return;
  TeamServer server(pg);
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<TeamOperation> batch;
    for (int i = 0; i < 1000; ++i) batch.push_back(PhraseOp(category, i));
    state.ResumeTiming();
    if (server.PushBatch(batch).status != TeamPushAnswer::Status::Applied) {
      state.SkipWithError("batch failed");
    }
  }
}

BENCHMARK(PushOneEdit)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(PullLatestEdit)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(PushImportOf1000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

}  // namespace
}  // namespace velquo::bench

BENCHMARK_MAIN();
