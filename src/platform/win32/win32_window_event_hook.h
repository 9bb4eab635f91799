#pragma once

#include <memory>

#include "platform/ui_thread.h"
#include "platform/win32/hook_thread.h"
#include "platform/window_event_hook.h"

namespace velquo {

// SetWinEventHook (out of context) on a thread of its own for move/size end and minimise
// start/end of top-level windows; events reach the callback through the UI thread.
class Win32WindowEventHook : public WindowEventHook {
 public:
  explicit Win32WindowEventHook(UiThread& ui);
  ~Win32WindowEventHook() override;

  bool Install(Callback callback) override;
  void Remove() override;
  bool Installed() const override { return thread_.Running(); }

  struct Shared;

 private:
  std::shared_ptr<Shared> shared_;
  win32::HookThread thread_;
};

}  // namespace velquo
