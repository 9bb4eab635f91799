#include "platform/win32/win32_key_watcher.h"

#include <mutex>

#include "common/steady_clock.h"

namespace velquo {

struct Win32KeyWatcher::Shared {
  std::mutex mutex;
  Callback callback;  // cleared by Remove: reports still queued then go nowhere
  UiThread* ui = nullptr;
  int vk = 0;
  int heldIntervalMs = 0;
  bool down = false;  // hook thread only
  UINT_PTR heldTimer = 0;  // hook thread only

  void Report(bool held, std::int64_t timeMs) {
    ui->Post([self = current, held, timeMs] {
      Callback callback;
      {
        std::lock_guard lock(self->mutex);
        callback = self->callback;
      }
      if (callback) callback(KeyNotice{self->vk, held, timeMs});
    });
  }

  static thread_local std::shared_ptr<Shared> current;
  static thread_local HHOOK hook;
};

thread_local std::shared_ptr<Win32KeyWatcher::Shared> Win32KeyWatcher::Shared::current;
thread_local HHOOK Win32KeyWatcher::Shared::hook = nullptr;

namespace {

using Shared = Win32KeyWatcher::Shared;

void CALLBACK HeldTick(HWND, UINT, UINT_PTR, DWORD) {
  if (Shared::current && Shared::current->down) Shared::current->Report(true, SteadyMillis());
}

LRESULT CALLBACK KeyProc(int code, WPARAM wParam, LPARAM lParam) {
  const auto& self = Shared::current;
  const auto* info = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
  if (code == HC_ACTION && self && static_cast<int>(info->vkCode) == self->vk) {
    const bool press = wParam == WM_KEYDOWN || wParam == WM_SYSKEYDOWN;
    if (press && !self->down) {  // a repeat of a held key is no press
      self->down = true;
      self->Report(false, SteadyMillis());
      self->heldTimer = SetTimer(nullptr, 0, static_cast<UINT>(self->heldIntervalMs), HeldTick);
    } else if (!press && self->down) {
      self->down = false;
      KillTimer(nullptr, self->heldTimer);
    }
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

Win32KeyWatcher::~Win32KeyWatcher() { Remove(); }

bool Win32KeyWatcher::Install(int vk, int heldIntervalMs, Callback callback) {
  Remove();
  shared_ = std::make_shared<Shared>();
  shared_->ui = &ui_;
  shared_->vk = vk;
  shared_->heldIntervalMs = std::max(heldIntervalMs, 1);
  shared_->callback = std::move(callback);
  return thread_.Start(
      [shared = shared_] {
        Shared::current = shared;
        Shared::hook = SetWindowsHookExW(WH_KEYBOARD_LL, KeyProc, GetModuleHandleW(nullptr), 0);
        return Shared::hook != nullptr;
      },
      [] {
        UnhookWindowsHookEx(Shared::hook);
        if (Shared::current->down) KillTimer(nullptr, Shared::current->heldTimer);
      });
}

void Win32KeyWatcher::Remove() {
  thread_.Stop();
  if (!shared_) return;
  std::lock_guard lock(shared_->mutex);
  shared_->callback = nullptr;
}

}  // namespace velquo
