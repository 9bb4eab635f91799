#pragma once

#include <cstdint>

#include "platform/geometry.h"

namespace velquo {

// One key or button event of the whole desktop, as the recording thread saw it.
struct RawInput {
  enum class Type { KeyDown, KeyUp, ButtonDown, ButtonUp };
  Type type = Type::ButtonDown;
  unsigned long detail = 0;  // button number, or the key's keysym (unshifted level)
  Point pos;                 // pointer position at the event
  std::int64_t timeMs = 0;   // steady milliseconds when it was seen
};

// Called on the recording thread; must return quickly and never wait.
class InputListener {
 public:
  virtual ~InputListener() = default;
  virtual void OnInput(const RawInput& input) = 0;
  // Steady milliseconds at which OnDeadline is wanted, -1 for never; asked again after every
  // call into the listener.
  virtual std::int64_t NextDeadline() { return -1; }
  virtual void OnDeadline(std::int64_t /*nowMs*/) {}
};

class InputSource {
 public:
  virtual ~InputSource() = default;
  // False when desktop input cannot be watched.
  virtual bool Add(InputListener* listener) = 0;
  // Once this returns, `listener` is not called any more.
  virtual void Remove(InputListener* listener) = 0;
};

}  // namespace velquo
