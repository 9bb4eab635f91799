#pragma once

#include <cstdint>
#include <functional>

namespace velquo {

// One report of the watched key.
struct KeyNotice {
  int vk = 0;
  // False: the key has just gone down. True: it is still held down since the last report.
  bool held = false;
  std::int64_t timeMs = 0;  // steady milliseconds of the event
};

// Watches one key on the whole desktop, whichever window has focus: reports every press at
// once, and a key held down again after every `heldIntervalMs` until it is released; the
// window system's auto-repeat is not a press. Reports arrive on the UI thread.
class KeyWatcher {
 public:
  using Callback = std::function<void(const KeyNotice& notice)>;
  virtual ~KeyWatcher() = default;
  virtual bool Install(int vk, int heldIntervalMs, Callback callback) = 0;
  virtual void Remove() = 0;
};

}  // namespace velquo
