#pragma once

#include <functional>

#include "platform/geometry.h"

namespace velquo {

struct MouseEvent {
  enum class Kind { LeftDown, LeftUp, RightDown, RightUp };
  Kind kind = Kind::LeftDown;
  Point pos;  // the pointer position at the event
};

// Sees every button press and release on the desktop, whichever application gets it,
// without swallowing or delaying any (pointer motion is not reported: nothing needs it). Callbacks arrive on the UI thread. Installing while installed changes
// nothing but the callback.
class GlobalMouseHook {
 public:
  using Callback = std::function<void(const MouseEvent&)>;
  virtual ~GlobalMouseHook() = default;
  virtual bool Install(Callback callback) = 0;
  virtual void Remove() = 0;
  virtual bool Installed() const = 0;
};

}  // namespace velquo
