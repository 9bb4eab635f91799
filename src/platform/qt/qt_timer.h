#pragma once

#include <QTimer>

#include "platform/timer.h"

namespace velquo {

// A RepeatingTimer on the Qt event loop of the thread that created it (the UI thread).
class QtTimer : public RepeatingTimer {
 public:
  QtTimer();

  void Start(int periodMs, std::function<void()> tick) override;
  void Stop() override;
  bool Active() const override { return timer_.isActive(); }

 private:
  QTimer timer_;
  std::function<void()> tick_;
};

}  // namespace velquo
