#pragma once

// Promises every RepeatingTimer backend keeps; the desk provides:
//   UiThread& ui();
//   RepeatingTimer& timer();  // made on the UI thread
//   void PumpUntil(std::function<bool()> done, std::chrono::milliseconds timeout);
// Only loose relations of time are checked (several ticks within seconds, none of a minute
// period within a moment): the machine may be slow, a timer is never early by a minute.

#include <gtest/gtest.h>

#include <chrono>

#include "platform/timer.h"
#include "platform/ui_thread.h"

namespace velquo::contract {

template <typename Desk>
class TimerContract : public ::testing::Test {
 protected:
  // Runs the UI thread for `span` whatever happens meanwhile.
  void PumpFor(std::chrono::milliseconds span) {
    desk_.PumpUntil([] { return false; }, span);
  }
  Desk desk_;
};

TYPED_TEST_SUITE_P(TimerContract);

TYPED_TEST_P(TimerContract, TicksRepeatedlyOnTheUiThreadUntilStopped) {
  RepeatingTimer& timer = this->desk_.timer();
  UiThread& ui = this->desk_.ui();
  int ticks = 0;
  bool allOnUi = true;
  timer.Start(20, [&] {
    allOnUi = allOnUi && ui.IsUiThread();
    ++ticks;
  });
  EXPECT_TRUE(timer.Active());
  this->desk_.PumpUntil([&] { return ticks >= 3; }, std::chrono::seconds(5));
  EXPECT_GE(ticks, 3);
  EXPECT_TRUE(allOnUi);

  timer.Stop();
  EXPECT_FALSE(timer.Active());
  const int atStop = ticks;
  this->PumpFor(std::chrono::milliseconds(300));
  EXPECT_EQ(ticks, atStop) << "ticked after Stop";
}

TYPED_TEST_P(TimerContract, ATimerStoppedByItsOwnTickNeverTicksAgain) {
  RepeatingTimer& timer = this->desk_.timer();
  int ticks = 0;
  timer.Start(10, [&] {
    if (++ticks == 2) timer.Stop();
  });
  this->desk_.PumpUntil([&] { return ticks >= 2; }, std::chrono::seconds(5));
  this->PumpFor(std::chrono::milliseconds(300));
  EXPECT_EQ(ticks, 2);
  EXPECT_FALSE(timer.Active());
}

TYPED_TEST_P(TimerContract, StartingAgainReplacesThePeriodAndTheCallback) {
  RepeatingTimer& timer = this->desk_.timer();
  int first = 0;
  int second = 0;
  timer.Start(10, [&] { ++first; });
  this->desk_.PumpUntil([&] { return first >= 1; }, std::chrono::seconds(5));
  ASSERT_GE(first, 1);

  // From a period of a minute the timer is not due within a moment, not even once at start.
  timer.Start(60000, [&] { ++second; });
  const int firstAtRestart = first;
  this->PumpFor(std::chrono::milliseconds(300));
  EXPECT_EQ(second, 0);
  EXPECT_EQ(first, firstAtRestart) << "the old callback ticked after the restart";
  EXPECT_TRUE(timer.Active());

  timer.Start(10, [&] { ++second; });
  this->desk_.PumpUntil([&] { return second >= 2; }, std::chrono::seconds(5));
  EXPECT_GE(second, 2);
  EXPECT_EQ(first, firstAtRestart);
  timer.Stop();
}

REGISTER_TYPED_TEST_SUITE_P(TimerContract, TicksRepeatedlyOnTheUiThreadUntilStopped,
                            ATimerStoppedByItsOwnTickNeverTicksAgain,
                            StartingAgainReplacesThePeriodAndTheCallback);

}  // namespace velquo::contract
