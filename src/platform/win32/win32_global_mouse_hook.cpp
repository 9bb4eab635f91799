#include "platform/win32/win32_global_mouse_hook.h"

#include <optional>
#include <mutex>

namespace velquo {

// Outlives the hook in the tasks it posted: a task arriving after Remove finds no callback.
struct Win32GlobalMouseHook::Shared {
  std::mutex mutex;
  Callback callback;
  UiThread* ui = nullptr;
};

namespace {

// A low-level hook procedure has no context of its own, but runs on the thread that
// installed it: each hook thread keeps its own.
thread_local std::shared_ptr<Win32GlobalMouseHook::Shared> current;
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
  if (code == HC_ACTION) {
    if (auto kind = KindOf(wParam); kind && current) {
      const auto* info = reinterpret_cast<const MSLLHOOKSTRUCT*>(lParam);
      MouseEvent event{*kind, {static_cast<int>(info->pt.x), static_cast<int>(info->pt.y)}};
      std::shared_ptr<Win32GlobalMouseHook::Shared> state = current;
      state->ui->Post([state, event] {
        Win32GlobalMouseHook::Callback callback;
        {
          std::lock_guard lock(state->mutex);
          callback = state->callback;
        }
        if (callback) callback(event);
      });
    }
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

Win32GlobalMouseHook::Win32GlobalMouseHook(UiThread& ui)
    : ui_(ui), shared_(std::make_shared<Shared>()) {
  shared_->ui = &ui_;
}

Win32GlobalMouseHook::~Win32GlobalMouseHook() { Remove(); }

bool Win32GlobalMouseHook::Install(Callback callback) {
  {
    std::lock_guard lock(shared_->mutex);
    shared_->callback = std::move(callback);
  }
  if (Installed()) return true;
  return thread_.Start(
      [shared = shared_] {
        current = shared;
        hook = SetWindowsHookExW(WH_MOUSE_LL, MouseProc, GetModuleHandleW(nullptr), 0);
        return hook != nullptr;
      },
      [] { UnhookWindowsHookEx(hook); });
}

void Win32GlobalMouseHook::Remove() {
  thread_.Stop();
  std::lock_guard lock(shared_->mutex);
  shared_->callback = nullptr;
}

}  // namespace velquo
