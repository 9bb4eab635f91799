/*
 * Runs a system hook on its own message-loop thread. Start blocks until `install` has run there
 * and reports its result; Stop posts WM_QUIT, so the loop ends and `remove` runs before join
 * returns.
 */
#include "platform/win32/hook_thread.h"

#include <future>

namespace velquo::win32 {

bool HookThread::Start(std::function<bool()> install, std::function<void()> remove) {
  if (Running()) return true;
  std::promise<bool> installed;
  std::future<bool> result = installed.get_future();
  thread_ = std::thread([this, &installed, install = std::move(install), remove = std::move(remove)] {
    MSG msg;
    PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);  // gives the thread its message queue
    threadId_ = GetCurrentThreadId();
    const bool ok = install();
    // Set after threadId_ is written, so Stop on the starting thread sees the id.
    installed.set_value(ok);
    if (!ok) return;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    remove();
  });
  if (result.get()) return true;
  thread_.join();
  return false;
}

void HookThread::Stop() {
  if (!Running()) return;
  PostThreadMessageW(threadId_, WM_QUIT, 0, 0);
  thread_.join();
}

}  // namespace velquo::win32
