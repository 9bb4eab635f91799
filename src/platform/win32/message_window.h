#pragma once

#include "platform/win32/windows_api.h"

#include <functional>

namespace velquo::win32 {

// A message-only window of the thread that creates it: where posted tasks, timers and
// clipboard messages of that thread arrive. `handler` sees every message first and returns
// true when it took it.
class MessageWindow {
 public:
  using Handler = std::function<bool(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)>;
  explicit MessageWindow(Handler handler);
  ~MessageWindow();
  MessageWindow(const MessageWindow&) = delete;
  MessageWindow& operator=(const MessageWindow&) = delete;

  HWND hwnd() const { return hwnd_; }

 private:
  static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  Handler handler_;
  HWND hwnd_ = nullptr;
};

// Runs one message loop turn after another on the calling thread until `done` holds or
// `timeoutMs` passes; true when `done` held.
bool PumpMessagesUntil(const std::function<bool()>& done, DWORD timeoutMs);

}  // namespace velquo::win32
