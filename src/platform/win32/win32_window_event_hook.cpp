#include "platform/win32/win32_window_event_hook.h"

#include <mutex>

namespace velquo {

struct Win32WindowEventHook::Shared {
  std::mutex mutex;
  Callback callback;
  UiThread* ui = nullptr;
};

namespace {

thread_local std::shared_ptr<Win32WindowEventHook::Shared> current;
thread_local HWINEVENTHOOK hook = nullptr;

void CALLBACK EventProc(HWINEVENTHOOK, DWORD event, HWND hwnd, LONG object, LONG child, DWORD,
                        DWORD) {
  if (!current || !hwnd || object != OBJID_WINDOW || child != CHILDID_SELF) return;
  const auto kind = static_cast<WindowEventKind>(event);
  if (kind != WindowEventKind::MoveSizeEnd && kind != WindowEventKind::MinimizeStart &&
      kind != WindowEventKind::MinimizeEnd) {
    return;
  }
  const WindowEvent windowEvent{kind, static_cast<WindowId>(reinterpret_cast<std::uintptr_t>(hwnd))};
  current->ui->Post([state = current, windowEvent] {
    Win32WindowEventHook::Callback callback;
    {
      std::lock_guard lock(state->mutex);
      callback = state->callback;
    }
    if (callback) callback(windowEvent);
  });
}

}  // namespace

Win32WindowEventHook::Win32WindowEventHook(UiThread& ui) : shared_(std::make_shared<Shared>()) {
  shared_->ui = &ui;
}

Win32WindowEventHook::~Win32WindowEventHook() { Remove(); }

bool Win32WindowEventHook::Install(Callback callback) {
  {
    std::lock_guard lock(shared_->mutex);
    shared_->callback = std::move(callback);
  }
  if (Installed()) return true;
  return thread_.Start(
      [shared = shared_] {
        current = shared;
        hook = SetWinEventHook(EVENT_SYSTEM_MOVESIZEEND, EVENT_SYSTEM_MINIMIZEEND, nullptr,
                               EventProc, 0, 0, WINEVENT_OUTOFCONTEXT);
        return hook != nullptr;
      },
      [] { UnhookWinEvent(hook); });
}

void Win32WindowEventHook::Remove() {
  thread_.Stop();
  std::lock_guard lock(shared_->mutex);
  shared_->callback = nullptr;
}

}  // namespace velquo
