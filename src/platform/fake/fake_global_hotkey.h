#pragma once

#include "platform/global_hotkey.h"

namespace velquo {

// A hotkey pressed by the test; a combination can be scripted as held by another program.
class FakeGlobalHotkey : public GlobalHotkey {
 public:
  Grab Install(int vk, int modifiers, Callback callback) override;
  void Remove() override;

  // Scripting.
  void SetTaken(bool taken) { taken_ = taken; }
  // Calls back as a press of the held combination would; false when none is held.
  bool Press();
  bool Installed() const { return static_cast<bool>(callback_); }
  int Vk() const { return vk_; }
  int Modifiers() const { return modifiers_; }

 private:
  bool taken_ = false;
  int vk_ = 0;
  int modifiers_ = 0;
  Callback callback_;
};

}  // namespace velquo
