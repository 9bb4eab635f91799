#pragma once

#include <functional>

namespace velquo {

// One key combination held for the whole desktop: pressing it, whichever window has the
// focus, calls back on the UI thread. At most one combination at a time.
class GlobalHotkey {
 public:
  enum class Grab {
    Ok,
    Taken,   // another program holds the combination
    Failed,  // no such key, or no desktop to grab it on
  };
  using Callback = std::function<void()>;

  virtual ~GlobalHotkey() = default;
  // `vk`: a virtual-key number; `modifiers`: the sum of modifier::kCtrl, kShift and kAlt.
  // Replaces the combination held before; on failure none is held.
  virtual Grab Install(int vk, int modifiers, Callback callback) = 0;
  virtual void Remove() = 0;
};

}  // namespace velquo
