#pragma once

#include <map>

#include "platform/ui_thread.h"
#include "platform/win32/message_window.h"

namespace velquo {

// Posts onto the message loop of the thread that created it (the UI thread), through a
// message-only window. Tasks still queued when it is destroyed are dropped.
class Win32UiThread : public UiThread {
 public:
  Win32UiThread();
  ~Win32UiThread() override;

  void Post(std::function<void()> task) override;
  // Posted as the main window's private message itself (wParam 1, lParam 0).
  void PostMessage(MainMessage message) override;
  bool IsUiThread() const override;
  // The handler of one private message; set on the UI thread. Without one it is dropped.
  void SetHandler(MainMessage message, std::function<void()> handler);

 private:
  bool Handle(UINT message, WPARAM wParam, LPARAM lParam);

  DWORD threadId_;
  std::map<MainMessage, std::function<void()>> handlers_;  // UI thread only
  win32::MessageWindow window_;
};

}  // namespace velquo
