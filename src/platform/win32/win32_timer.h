#pragma once

#include "platform/timer.h"
#include "platform/win32/message_window.h"

namespace velquo {

// WM_TIMER on a message-only window of the thread that creates it (the UI thread).
class Win32Timer : public RepeatingTimer {
 public:
  Win32Timer();
  ~Win32Timer() override;
  void Start(int periodMs, std::function<void()> tick) override;
  void Stop() override;
  bool Active() const override { return static_cast<bool>(tick_); }

 private:
  std::function<void()> tick_;
  win32::MessageWindow window_;
};

}  // namespace velquo
