#include "platform/fake/fake_timer.h"

namespace velquo {

void FakeTimer::Start(int periodMs, std::function<void()> tick) {
  period_ = periodMs;
  tick_ = std::move(tick);
}

void FakeTimer::Stop() {
  tick_ = nullptr;
}

bool FakeTimer::Tick() {
  if (!tick_) return false;
  auto tick = tick_;  // the tick may stop the timer
  tick();
  return true;
}

}  // namespace velquo
