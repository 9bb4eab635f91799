// Parsing a 1 MB update-service reply and reading its six members.
#include <benchmark/benchmark.h>

#include <string>

#include "exchange/net/json_doc.h"

namespace velquo::bench {
namespace {

// Grows an escaped notes string and a history array together until their combined size reaches
// `bytes`, then wraps them in a reply with fixed members. With 1 << 20 the loop stops at the first
// step where the sum reaches 1,048,576, so the reply ends up slightly over 1 MB.
std::string MakeReply(std::size_t bytes) {
  std::string notes;
  std::string history = "[";
  int i = 0;
  while (notes.size() + history.size() < bytes) {
    // In the C++ source, \\r\\n writes a backslash escape into the JSON text rather than raw
    // control characters, so the parser has to decode it.
    notes += "修复了若干问题，提升了稳定性 fix #" + std::to_string(i) + "\\r\\n";
    history += (i ? "," : "") + std::string("{\"ver\":\"1.0.") + std::to_string(i) +
               "\",\"size\":" + std::to_string(1000 + i) + ",\"ok\":true}";
    ++i;
  }
  history += "]";
  return R"({"status":1,"ver":"1.0.1.0","update":"2022-07-17","force":0,)"
         R"("downUrl":"https://example.com/velquo","msg":")" +
         notes + R"(","history":)" + history + "}";
}

void ParseReply(benchmark::State& state) {
  const std::string reply = MakeReply(1 << 20);
  std::size_t read = 0;
  for (auto _ : state) {
    JsonDoc doc;
    if (!doc.Parse(reply)) state.SkipWithError("reply did not parse");
    for (const char* path :
         {"['status']", "['ver']", "['update']", "['msg']", "['downUrl']", "['force']"}) {
      read += doc.GetText(path).size();
    }
  }
  // Keeps the summed text lengths in use so the reads cannot be optimised away.
  benchmark::DoNotOptimize(read);
  // Throughput counts the whole reply once per iteration.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * reply.size()));
  state.counters["reply_bytes"] = static_cast<double>(reply.size());
}

BENCHMARK(ParseReply)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace velquo::bench

BENCHMARK_MAIN();
