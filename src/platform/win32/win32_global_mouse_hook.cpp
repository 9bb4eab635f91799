/*
 * Installs a system-wide low-level mouse hook on a dedicated hook thread and forwards left and
 * right button presses and releases, with their screen points, to a callback on the UI thread.
 * Install first stores the callback in the shared PostedCallback, so calling it again while the
 * hook runs only swaps the callback. The thread's start routine puts that object in thread-local
 * state, where MouseProc reads it. Remove stops the thread, whose stop routine unhooks, and then
 * clears the callback.
 */
#include "platform/win32/win32_global_mouse_hook.h"

#include <optional>

namespace velquo {

namespace {

// A low-level hook procedure has no context of its own, but runs on the thread that
// installed it: each hook thread keeps its own.
thread_local std::shared_ptr<win32::PostedCallback<MouseEvent>> current;
thread_local HHOOK hook = nullptr;

std::optional<MouseEvent::Kind> KindOf(WPARAM message) {
  switch (message) {
    case WM_LBUTTONDOWN: return MouseEvent::Kind::LeftDown;
    case WM_LBUTTONUP: return MouseEvent::Kind::LeftUp;
    case WM_RBUTTONDOWN: return MouseEvent::Kind::RightDown;
    case WM_RBUTTONUP: return MouseEvent::Kind::RightUp;
    default: return std::nullopt;
  }
}

LRESULT CALLBACK MouseProc(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION && current) {
    if (auto kind = KindOf(wParam)) {
      const auto* info = reinterpret_cast<const MSLLHOOKSTRUCT*>(lParam);
      current->Post({*kind, {static_cast<int>(info->pt.x), static_cast<int>(info->pt.y)}});
    }
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

bool Win32GlobalMouseHook::Install(Callback callback) {
  callback_->Set(std::move(callback));
  if (Installed()) return true;
  return thread_.Start(
      [callback = callback_] {
        current = callback;
        hook = SetWindowsHookExW(WH_MOUSE_LL, MouseProc, GetModuleHandleW(nullptr), 0);
        return hook != nullptr;
      },
      [] { UnhookWindowsHookEx(hook); });
}

void Win32GlobalMouseHook::Remove() {
  thread_.Stop();
  callback_->Clear();
}

}  // namespace velquo
