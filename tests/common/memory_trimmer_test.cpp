#include "common/memory_trimmer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace velquo {
namespace {

using namespace std::chrono_literals;

TEST(MemoryTrimmerTest, TrimsOncePerPeriodAndStopsWithoutWaitingTheWholePeriod) {
  std::atomic<int> trims{0};
  {
    MemoryTrimmer trimmer(20ms, [&] { ++trims; });
    auto deadline = std::chrono::steady_clock::now() + 10s;
    while (trims < 3 && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(5ms);
  }
  EXPECT_GE(trims.load(), 3);

  auto start = std::chrono::steady_clock::now();
  {
    MemoryTrimmer idle(1h, [] {});
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, 30s);
}

}  // namespace
}  // namespace velquo
