/*
 * Install always succeeds and stores the request; Notify sends one report, built from the
 * installed key, to the stored callback.
 */
#include "platform/fake/fake_key_watcher.h"

namespace velquo {

bool FakeKeyWatcher::Install(int vk, int heldIntervalMs, Callback callback) {
  vk_ = vk;
  heldIntervalMs_ = heldIntervalMs;
  callback_ = std::move(callback);
  return true;
}

bool FakeKeyWatcher::Notify(bool held, std::int64_t timeMs) {
  if (!callback_) return false;
  Callback callback = callback_;
  callback({.vk = vk_, .held = held, .timeMs = timeMs});
  return true;
}

}  // namespace velquo
