#pragma once

#include <cstdint>

#include "platform/key_watcher.h"

namespace velquo {

// A key watcher whose reports the test sends by hand.
class FakeKeyWatcher : public KeyWatcher {
 public:
  bool Install(int vk, int heldIntervalMs, Callback callback) override;
  void Remove() override { callback_ = nullptr; }

  bool Installed() const { return static_cast<bool>(callback_); }
  // What the last installation asked for.
  int Vk() const { return vk_; }
  int HeldIntervalMs() const { return heldIntervalMs_; }
  // One report for the watched key at `timeMs`; false when nothing is installed.
  bool Press(std::int64_t timeMs) { return Notify(false, timeMs); }
  bool StillHeld(std::int64_t timeMs) { return Notify(true, timeMs); }

 private:
  bool Notify(bool held, std::int64_t timeMs);

  Callback callback_;
  int vk_ = 0;
  int heldIntervalMs_ = 0;
};

}  // namespace velquo
