#pragma once

#include <memory>

#include "platform/win32/hook_thread.h"
#include "platform/win32/posted_callback.h"
#include "platform/window_event_hook.h"

namespace velquo {

// SetWinEventHook (out of context) on a thread of its own for move/size end and minimise
// start/end of top-level windows; events reach the callback through the UI thread.
class Win32WindowEventHook : public WindowEventHook {
 public:
  explicit Win32WindowEventHook(UiThread& ui)
      : callback_(std::make_shared<win32::PostedCallback<WindowEvent>>(ui)) {}
  ~Win32WindowEventHook() override { Remove(); }

  bool Install(Callback callback) override;
  void Remove() override;
  bool Installed() const override { return thread_.Running(); }

 private:
  std::shared_ptr<win32::PostedCallback<WindowEvent>> callback_;
  win32::HookThread thread_;
};

}  // namespace velquo
