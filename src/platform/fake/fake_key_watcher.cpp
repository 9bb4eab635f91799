#include "platform/fake/fake_key_watcher.h"

namespace velquo {

bool FakeKeyWatcher::Install(int vk, int /*intervalMs*/, Callback callback) {
  vk_ = vk;
  callback_ = std::move(callback);
  return true;
}

bool FakeKeyWatcher::Notify() {
  if (!callback_) return false;
  Callback callback = callback_;
  callback(vk_);
  return true;
}

}  // namespace velquo
