#pragma once

#include <map>
#include <mutex>

#include "platform/input_synth.h"
#include "platform/x11/x11_connection.h"

namespace velquo {

// Synthesised input through XTest, on a connection of its own. Each call returns once the
// X server has taken the event, so what follows on other connections sees it. A key the
// keymap lacks (F13 to F16 on many) is bound to a spare keycode the first time it is needed.
class X11InputSynth : public InputSynth {
 public:
  X11InputSynth();
  bool Ok() const { return ok_; }

  void KeyDown(int vk) override;
  void KeyUp(int vk) override;
  void MovePointer(Point p) override;
  void LeftDown() override;
  void LeftUp() override;

  // The keycode that `vk` is typed with; 0 when it cannot be typed.
  int KeycodeFor(int vk);

 private:
  int CodeFor(int vk);  // with mutex_ held
  int BindSpareKeycode(unsigned long keysym);
  void Key(int vk, bool down);
  void Button(bool down);

  std::mutex mutex_;
  X11Connection x_;
  bool ok_ = false;
  std::map<unsigned long, int> borrowed_;  // keysym → the spare keycode it was bound to
};

}  // namespace velquo
