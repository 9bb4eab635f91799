/*
 * Checks that MemoryTrimmer calls its callback repeatedly, once per period, until it is destroyed.
 * It waits for three calls at a 20 ms period, then checks that destroying a trimmer with a
 * one-hour period returns well inside 30 seconds.
 */
#include "common/memory_trimmer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

#include "support/wait_until.h"

namespace velquo {
namespace {

using namespace std::chrono_literals;

TEST(MemoryTrimmerTest, TrimsOncePerPeriodAndStopsWithoutWaitingTheWholePeriod) {
  std::atomic<int> trims{0};
  {
    MemoryTrimmer trimmer(20ms, [&] { ++trims; });
    testing::WaitUntil([&] { return trims >= 3; }, 10s);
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
