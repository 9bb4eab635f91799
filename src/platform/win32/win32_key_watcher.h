#pragma once

#include <memory>

#include "platform/key_watcher.h"
#include "platform/win32/hook_thread.h"
#include "platform/win32/posted_callback.h"

namespace velquo {

// WH_KEYBOARD_LL on a thread of its own, watching one key; a held key is reported again by a
// timer of that thread. Reports reach the callback through the UI thread.
class Win32KeyWatcher : public KeyWatcher {
 public:
  explicit Win32KeyWatcher(UiThread& ui)
      : callback_(std::make_shared<win32::PostedCallback<KeyNotice>>(ui)) {}
  ~Win32KeyWatcher() override { Remove(); }

  bool Install(int vk, int heldIntervalMs, Callback callback) override;
  void Remove() override;

 private:
  std::shared_ptr<win32::PostedCallback<KeyNotice>> callback_;
  win32::HookThread thread_;
};

}  // namespace velquo
