#pragma once

#include "platform/input_synth.h"

namespace velquo {

// SendInput: keys are already Windows virtual-key numbers.
class Win32InputSynth : public InputSynth {
 public:
  void KeyDown(int vk) override;
  void KeyUp(int vk) override;
  void MovePointer(Point p) override;
  void LeftDown() override;
  void LeftUp() override;
};

}  // namespace velquo
