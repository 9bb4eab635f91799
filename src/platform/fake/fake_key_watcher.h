#pragma once

#include "platform/key_watcher.h"

namespace velquo {

// A key watcher whose notifications the test sends by hand.
class FakeKeyWatcher : public KeyWatcher {
 public:
  bool Install(int vk, int intervalMs, Callback callback) override;
  void Remove() override { callback_ = nullptr; }

  bool Installed() const { return static_cast<bool>(callback_); }
  // One notification for the watched key; false when nothing is installed.
  bool Notify();

 private:
  Callback callback_;
  int vk_ = 0;
};

}  // namespace velquo
