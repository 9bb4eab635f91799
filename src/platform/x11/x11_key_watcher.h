#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "platform/key_watcher.h"
#include "platform/ui_thread.h"
#include "platform/x11/input_source.h"

namespace velquo {

// Follows one key through the desktop's key events: every down edge is reported at once, and a
// key held down again after every interval until it is released. A down event while the key
// is already down is the server's auto-repeat and reports nothing.
class X11KeyWatcher : public KeyWatcher, private InputListener {
 public:
  X11KeyWatcher(InputSource& source, UiThread& ui) : source_(source), ui_(ui) {}
  ~X11KeyWatcher() override;

  bool Install(int vk, int heldIntervalMs, Callback callback) override;
  void Remove() override;

 private:
  struct Installation {
    Callback callback;
    std::atomic<bool> live{true};
  };

  void OnInput(const RawInput& input) override;
  std::int64_t NextDeadline() override;
  void OnDeadline(std::int64_t nowMs) override;
  void Notify(bool held, std::int64_t nowMs);  // with mutex_ held

  InputSource& source_;
  UiThread& ui_;
  std::mutex mutex_;
  std::shared_ptr<Installation> current_;
  int vk_ = 0;
  unsigned long keysym_ = 0;
  std::int64_t intervalMs_ = 0;
  bool down_ = false;
  std::int64_t lastNotifyMs_ = -1;  // -1: never
};

}  // namespace velquo
