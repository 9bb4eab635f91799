#pragma once

#include "platform/timer.h"

namespace velquo {

// A timer the test ticks by hand.
class FakeTimer : public RepeatingTimer {
 public:
  void Start(int periodMs, std::function<void()> tick) override;
  void Stop() override;
  bool Active() const override { return static_cast<bool>(tick_); }

  int Period() const { return period_; }
  // One tick when running; false when stopped.
  bool Tick();

 private:
  std::function<void()> tick_;
  int period_ = 0;
};

}  // namespace velquo
