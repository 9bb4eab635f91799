/*
 * Checks SerialWorker. Post queues tasks that a thread other than the caller's runs one at a time,
 * in posting order. WaitIdle blocks until no work remains, including tasks posted from inside
 * tasks, and destroying the worker runs whatever is still queued.
 */
#include "common/serial_worker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace velquo {
namespace {

TEST(SerialWorker, RunsTasksOneAtATimeInPostingOrderOffThePostersThread) {
  SerialWorker lane;
  std::mutex mutex;
  std::vector<int> order;
  std::atomic<int> running{0};
  std::atomic<bool> overlapped{false};
  std::atomic<bool> onPoster{false};
  const auto poster = std::this_thread::get_id();
  for (int i = 0; i < 5; ++i) {
    lane.Post([&, i] {
      // fetch_add returns the previous count, so a nonzero value means another task was still
      // running.
      if (running.fetch_add(1) != 0) overlapped = true;
      if (std::this_thread::get_id() == poster) onPoster = true;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      {
        std::lock_guard lock(mutex);
        order.push_back(i);
      }
      running.fetch_sub(1);
    });
  }
  lane.WaitIdle();
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_FALSE(overlapped);
  EXPECT_FALSE(onPoster);
}

TEST(SerialWorker, WaitIdleIncludesTasksPostedByTasksAndTheEndFinishesTheQueue) {
  std::atomic<int> ran{0};
  {
    SerialWorker lane;
    lane.Post([&] {
      // This task is posted before ran is bumped, so WaitIdle must also wait for it before ran can
      // reach 2.
      lane.Post([&] { ++ran; });
      ++ran;
    });
    lane.WaitIdle();
    EXPECT_EQ(ran, 2);
    for (int i = 0; i < 3; ++i) {
      lane.Post([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ++ran;
      });
    }
  }
  // The three sleeping tasks were still queued when the block ended, and all of them ran, so
  // destruction drains the queue.
  EXPECT_EQ(ran, 5);
}

TEST(SerialWorker, WaitIdleReturnsAtOnceWhenNothingWasPosted) {
  SerialWorker lane;
  lane.WaitIdle();
}

}  // namespace
}  // namespace velquo
