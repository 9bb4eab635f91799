/*
 * Runs work on the UI thread's message loop by posting window messages to a message-only window.
 * Post boxes each task on the heap and sends the pointer in lParam; Handle unboxes, runs and frees
 * it when the message arrives. Private messages that are known go to the handlers registered
 * through SetHandler.
 */
#include "platform/win32/win32_ui_thread.h"

#include <memory>

namespace velquo {

namespace {

constexpr UINT kTask = WM_APP + 1;

}  // namespace

Win32UiThread::Win32UiThread()
    : threadId_(GetCurrentThreadId()),
      window_([this](UINT message, WPARAM wParam, LPARAM lParam, LRESULT*) {
        return Handle(message, wParam, lParam);
      }) {}

Win32UiThread::~Win32UiThread() {
  MSG msg;
  while (PeekMessageW(&msg, window_.hwnd(), kTask, kTask, PM_REMOVE)) {
    // Each queued task message owns its boxed function, which is freed here without being run.
    delete reinterpret_cast<std::function<void()>*>(msg.lParam);
  }
}

void Win32UiThread::Post(std::function<void()> task) {
  auto* boxed = new std::function<void()>(std::move(task));
  // A failed post leaves the box with no owner, so it is freed here.
  if (!PostMessageW(window_.hwnd(), kTask, 0, reinterpret_cast<LPARAM>(boxed))) delete boxed;
}

void Win32UiThread::PostMessage(MainMessage message) {
  PostMessageW(window_.hwnd(), static_cast<UINT>(message), 1, 0);
}

bool Win32UiThread::IsUiThread() const { return GetCurrentThreadId() == threadId_; }

void Win32UiThread::SetHandler(MainMessage message, std::function<void()> handler) {
  handlers_[message] = std::move(handler);
}

bool Win32UiThread::Handle(UINT message, WPARAM, LPARAM lParam) {
  if (message == kTask) {
    std::unique_ptr<std::function<void()>> task(reinterpret_cast<std::function<void()>*>(lParam));
    (*task)();
    return true;
  }
  for (MainMessage known : {MainMessage::OpenSettingsApps, MainMessage::InstallLastClickedHook,
                            MainMessage::ShowMatches}) {
    if (message != static_cast<UINT>(known)) continue;
    if (auto handler = handlers_.find(known); handler != handlers_.end()) handler->second();
    return true;
  }
  return false;
}

}  // namespace velquo
