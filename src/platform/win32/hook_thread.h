#pragma once

#include "platform/win32/windows_api.h"

#include <functional>
#include <thread>

namespace velquo::win32 {

// A thread with its own message loop, for a system-wide hook: Windows calls low-level hooks
// and out-of-context WinEvent hooks on the thread that installed them, from its message loop,
// so the UI thread's own work never delays other applications' input.
class HookThread {
 public:
  HookThread() = default;
  ~HookThread() { Stop(); }
  HookThread(const HookThread&) = delete;
  HookThread& operator=(const HookThread&) = delete;

  // Starts the thread and runs `install` there; false (and no thread) when it fails. `remove`
  // runs on the same thread when it stops.
  bool Start(std::function<bool()> install, std::function<void()> remove);
  void Stop();
  bool Running() const { return thread_.joinable(); }

 private:
  std::thread thread_;
  DWORD threadId_ = 0;
};

}  // namespace velquo::win32
