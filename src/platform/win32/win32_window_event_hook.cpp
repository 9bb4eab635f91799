/*
 * Installs an out-of-context WinEvent hook on a dedicated hook thread and forwards move/size-end
 * and minimise start/end events of windows themselves to a callback on the UI thread. Install
 * swaps the callback when the hook already runs, and the thread publishes the shared
 * PostedCallback for EventProc.
 */
#include "platform/win32/win32_window_event_hook.h"

namespace velquo {

namespace {

thread_local std::shared_ptr<win32::PostedCallback<WindowEvent>> current;
thread_local HWINEVENTHOOK hook = nullptr;

void CALLBACK EventProc(HWINEVENTHOOK, DWORD event, HWND hwnd, LONG object, LONG child, DWORD,
                        DWORD) {
  if (!current || !hwnd || object != OBJID_WINDOW || child != CHILDID_SELF) return;
  // The enum values equal the WinEvent numbers, so the event converts directly. The hooked range
  // also delivers the events lying between these, and those are filtered out next.
  const auto kind = static_cast<WindowEventKind>(event);
  if (kind != WindowEventKind::MoveSizeEnd && kind != WindowEventKind::MinimizeStart &&
      kind != WindowEventKind::MinimizeEnd) {
    return;
  }
  current->Post({kind, static_cast<WindowId>(reinterpret_cast<std::uintptr_t>(hwnd))});
}

}  // namespace

bool Win32WindowEventHook::Install(Callback callback) {
  callback_->Set(std::move(callback));
  if (Installed()) return true;
  return thread_.Start(
      [callback = callback_] {
        current = callback;
        hook = SetWinEventHook(EVENT_SYSTEM_MOVESIZEEND, EVENT_SYSTEM_MINIMIZEEND, nullptr,
                               EventProc, 0, 0, WINEVENT_OUTOFCONTEXT);
        return hook != nullptr;
      },
      [] { UnhookWinEvent(hook); });
}

void Win32WindowEventHook::Remove() {
  thread_.Stop();
  callback_->Clear();
}

}  // namespace velquo
