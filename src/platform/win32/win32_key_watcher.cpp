/*
 * Watches one key system-wide with a low-level keyboard hook on a dedicated hook thread. It
 * reports the press once and then, while the key stays down, a held notice at a fixed interval
 * from a timer of that thread. A release stops the timer but is not reported. The hook procedure
 * and the timer callback share a thread-local Watch. Install replaces any earlier hook, and the
 * stop routine unhooks and kills a running timer.
 */
#include "platform/win32/win32_key_watcher.h"

#include <algorithm>

#include "common/steady_clock.h"

namespace velquo {

namespace {

// The hook thread's own state: the hook procedure and the timer have no context.
struct Watch {
  std::shared_ptr<win32::PostedCallback<KeyNotice>> callback;
  int vk = 0;
  UINT heldIntervalMs = 0;
  bool down = false;
  UINT_PTR heldTimer = 0;
};
thread_local Watch watch;
thread_local HHOOK hook = nullptr;

void CALLBACK HeldTick(HWND, UINT, UINT_PTR, DWORD) {
  if (watch.down) watch.callback->Post({watch.vk, true, SteadyMillis()});
}

LRESULT CALLBACK KeyProc(int code, WPARAM wParam, LPARAM lParam) {
  const auto* info = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
  if (code == HC_ACTION && watch.callback && static_cast<int>(info->vkCode) == watch.vk) {
    const bool press = wParam == WM_KEYDOWN || wParam == WM_SYSKEYDOWN;
    if (press && !watch.down) {  // a repeat of a held key is no press
      watch.down = true;
      watch.callback->Post({watch.vk, false, SteadyMillis()});
      // With no window, SetTimer returns a new id each time; it is kept so that the release or the
      // stop routine can kill this timer.
      watch.heldTimer = SetTimer(nullptr, 0, watch.heldIntervalMs, HeldTick);
    } else if (!press && watch.down) {
      watch.down = false;
      KillTimer(nullptr, watch.heldTimer);
    }
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

bool Win32KeyWatcher::Install(int vk, int heldIntervalMs, Callback callback) {
  Remove();
  callback_->Set(std::move(callback));
  const UINT interval = static_cast<UINT>(std::max(heldIntervalMs, 1));
  return thread_.Start(
      [callback = callback_, vk, interval] {
        watch = {callback, vk, interval};
        hook = SetWindowsHookExW(WH_KEYBOARD_LL, KeyProc, GetModuleHandleW(nullptr), 0);
        return hook != nullptr;
      },
      [] {
        UnhookWindowsHookEx(hook);
        if (watch.down) KillTimer(nullptr, watch.heldTimer);
      });
}

void Win32KeyWatcher::Remove() {
  thread_.Stop();
  callback_->Clear();
}

}  // namespace velquo
