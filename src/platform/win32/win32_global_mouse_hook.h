#pragma once

#include <memory>

#include "platform/global_mouse_hook.h"
#include "platform/win32/hook_thread.h"
#include "platform/win32/posted_callback.h"

namespace velquo {

// WH_MOUSE_LL on a thread of its own; button events reach the callback through the UI thread.
class Win32GlobalMouseHook : public GlobalMouseHook {
 public:
  explicit Win32GlobalMouseHook(UiThread& ui)
      : callback_(std::make_shared<win32::PostedCallback<MouseEvent>>(ui)) {}
  ~Win32GlobalMouseHook() override { Remove(); }

  bool Install(Callback callback) override;
  void Remove() override;
  bool Installed() const override { return thread_.Running(); }

 private:
  std::shared_ptr<win32::PostedCallback<MouseEvent>> callback_;
  win32::HookThread thread_;
};

}  // namespace velquo
