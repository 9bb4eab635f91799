#pragma once

#include "platform/geometry.h"

namespace velquo {

// Synthesised keyboard and mouse input. Keys are Windows virtual-key numbers (the vocabulary
// stored post-action texts use); the backend maps them to the desktop's own key codes.
class InputSynth {
 public:
  virtual ~InputSynth() = default;
  virtual void KeyDown(int vk) = 0;
  virtual void KeyUp(int vk) = 0;
  virtual void MovePointer(Point p) = 0;
  virtual void LeftDown() = 0;
  virtual void LeftUp() = 0;
};

// Virtual-key numbers the behaviour code names directly.
namespace vk {
inline constexpr int kReturn = 0x0D;
inline constexpr int kShift = 0x10;
inline constexpr int kControl = 0x11;
inline constexpr int kMenu = 0x12;  // Alt
inline constexpr int kCapital = 0x14;
inline constexpr int kC = 0x43;
inline constexpr int kV = 0x56;
}  // namespace vk

}  // namespace velquo
