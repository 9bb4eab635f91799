#pragma once

#include <memory>

#include "platform/global_mouse_hook.h"
#include "platform/ui_thread.h"
#include "platform/win32/hook_thread.h"

namespace velquo {

// WH_MOUSE_LL on a thread of its own; button events reach the callback through the UI thread.
class Win32GlobalMouseHook : public GlobalMouseHook {
 public:
  explicit Win32GlobalMouseHook(UiThread& ui);
  ~Win32GlobalMouseHook() override;

  bool Install(Callback callback) override;
  void Remove() override;
  bool Installed() const override { return thread_.Running(); }

  struct Shared;

 private:
  UiThread& ui_;
  std::shared_ptr<Shared> shared_;
  win32::HookThread thread_;
};

}  // namespace velquo
