#include "platform/qt/qt_timer.h"

namespace velquo {

QtTimer::QtTimer() {
  // A 10 ms follow timer drawn late looks like a stuck card; ask for the precise kind.
  timer_.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timer_, &QTimer::timeout, [this] {
    auto tick = tick_;  // the tick may stop or restart the timer
    if (tick) tick();
  });
}

void QtTimer::Start(int periodMs, std::function<void()> tick) {
  tick_ = std::move(tick);
  timer_.start(periodMs);
}

void QtTimer::Stop() {
  timer_.stop();
  tick_ = nullptr;
}

}  // namespace velquo
