#include "platform/x11/x11_input_synth.h"

#include <X11/extensions/XTest.h>

#include <algorithm>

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
  if (!ok_ || keysym == 0) return 0;
  if (int code = XKeysymToKeycode(x_.display(), keysym)) return code;
  auto it = borrowed_.find(keysym);
  return it != borrowed_.end() ? it->second : BindSpareKeycode(keysym);
}

int X11InputSynth::BindSpareKeycode(unsigned long keysym) {
  Display* d = x_.display();
  int min = 0;
  int max = 0;
  XDisplayKeycodes(d, &min, &max);
  int perCode = 0;
  KeySym* map = XGetKeyboardMapping(d, static_cast<KeyCode>(min), max - min + 1, &perCode);
  if (!map) return 0;
  int spare = 0;
  // From the top: the high keycodes are the ones keyboards leave unused.
  for (int code = max; code >= min && spare == 0; --code) {
    const KeySym* syms = map + (code - min) * perCode;
    if (std::all_of(syms, syms + perCode, [](KeySym s) { return s == NoSymbol; })) spare = code;
  }
  XFree(map);
  if (spare == 0) return 0;
  KeySym syms[2] = {keysym, keysym};
  XChangeKeyboardMapping(d, spare, 2, syms, 1);
  XSync(d, False);
  borrowed_[keysym] = spare;
  return spare;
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

void X11InputSynth::KeyDown(int vk) {
  Key(vk, true);
}
void X11InputSynth::KeyUp(int vk) {
  Key(vk, false);
}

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

void X11InputSynth::LeftDown() {
  Button(true);
}
void X11InputSynth::LeftUp() {
  Button(false);
}

}  // namespace velquo
