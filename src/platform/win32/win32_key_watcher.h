#pragma once

#include <memory>

#include "platform/key_watcher.h"
#include "platform/ui_thread.h"
#include "platform/win32/hook_thread.h"

namespace velquo {

// WH_KEYBOARD_LL on a thread of its own, watching one key; a held key is reported again by a
// timer of that thread. Reports reach the callback through the UI thread.
class Win32KeyWatcher : public KeyWatcher {
 public:
  explicit Win32KeyWatcher(UiThread& ui) : ui_(ui) {}
  ~Win32KeyWatcher() override;

  bool Install(int vk, int heldIntervalMs, Callback callback) override;
  void Remove() override;

  struct Shared;

 private:
  UiThread& ui_;
  std::shared_ptr<Shared> shared_;
  win32::HookThread thread_;
};

}  // namespace velquo
