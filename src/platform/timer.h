#pragma once

#include <functional>

namespace velquo {

// A timer that calls back on the UI thread every period until stopped. Starting a running
// timer restarts it with the new period and callback.
class RepeatingTimer {
 public:
  virtual ~RepeatingTimer() = default;
  virtual void Start(int periodMs, std::function<void()> tick) = 0;
  virtual void Stop() = 0;
  virtual bool Active() const = 0;
};

}  // namespace velquo
