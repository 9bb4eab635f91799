#include "platform/win32/win32_timer.h"

namespace velquo {

namespace {

constexpr UINT_PTR kTimerId = 1;

}  // namespace

Win32Timer::Win32Timer()
    : window_([this](UINT message, WPARAM wParam, LPARAM, LRESULT*) {
        if (message != WM_TIMER || wParam != kTimerId) return false;
        // The tick may stop or restart this timer: call a copy.
        if (auto tick = tick_) tick();
        return true;
      }) {}

Win32Timer::~Win32Timer() { Stop(); }

void Win32Timer::Start(int periodMs, std::function<void()> tick) {
  tick_ = std::move(tick);
  SetTimer(window_.hwnd(), kTimerId, static_cast<UINT>(std::max(periodMs, 1)), nullptr);
}

void Win32Timer::Stop() {
  KillTimer(window_.hwnd(), kTimerId);
  tick_ = nullptr;
}

}  // namespace velquo
