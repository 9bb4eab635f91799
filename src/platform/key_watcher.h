#pragma once

#include <functional>

namespace velquo {

// Watches one key on the whole desktop, whichever window has focus: while the key is held
// down, calls back on the UI thread at most once per `intervalMs`.
class KeyWatcher {
 public:
  using Callback = std::function<void(int vk)>;
  virtual ~KeyWatcher() = default;
  virtual bool Install(int vk, int intervalMs, Callback callback) = 0;
  virtual void Remove() = 0;
};

}  // namespace velquo
