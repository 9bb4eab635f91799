#include "platform/x11/x11_input_synth.h"

#include <X11/extensions/XTest.h>

#include "platform/x11/vk_keysyms.h"

namespace velquo {

X11InputSynth::X11InputSynth() {
  int event = 0;
  int error = 0;
  int major = 0;
  int minor = 0;
  ok_ = x_.Ok() && XTestQueryExtension(x_.display(), &event, &error, &major, &minor);
}

int X11InputSynth::CodeFor(int vk) {
  unsigned long keysym = KeysymForVk(vk);
  return ok_ && keysym ? XKeysymToKeycode(x_.display(), keysym) : 0;
}

int X11InputSynth::KeycodeFor(int vk) {
  std::lock_guard lock(mutex_);
  return CodeFor(vk);
}

void X11InputSynth::Key(int vk, bool down) {
  std::lock_guard lock(mutex_);
  int code = CodeFor(vk);
  if (code == 0) return;
  XTestFakeKeyEvent(x_.display(), code, down ? True : False, CurrentTime);
  XSync(x_.display(), False);
}

void X11InputSynth::KeyDown(int vk) { Key(vk, true); }
void X11InputSynth::KeyUp(int vk) { Key(vk, false); }

void X11InputSynth::MovePointer(Point p) {
  std::lock_guard lock(mutex_);
  if (!ok_) return;
  XTestFakeMotionEvent(x_.display(), -1, p.x, p.y, CurrentTime);
  XSync(x_.display(), False);
}

void X11InputSynth::Button(bool down) {
  std::lock_guard lock(mutex_);
  if (!ok_) return;
  XTestFakeButtonEvent(x_.display(), 1, down ? True : False, CurrentTime);
  XSync(x_.display(), False);
}

void X11InputSynth::LeftDown() { Button(true); }
void X11InputSynth::LeftUp() { Button(false); }

}  // namespace velquo
