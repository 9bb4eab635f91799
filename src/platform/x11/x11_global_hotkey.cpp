#include "platform/x11/x11_global_hotkey.h"

#include <X11/keysym.h>

#include "platform/x11/vk_keysyms.h"

namespace velquo {
namespace {

// modifier::kCtrl, kShift, kAlt.
unsigned int MaskOf(int modifiers) {
  unsigned int mask = 0;
  if (modifiers & 1) mask |= ControlMask;
  if (modifiers & 2) mask |= ShiftMask;
  if (modifiers & 4) mask |= Mod1Mask;
  return mask;
}

}  // namespace

X11GlobalHotkey::~X11GlobalHotkey() {
  Remove();
}

std::vector<unsigned int> X11GlobalHotkey::LockCombinations() {
  // NumLock and ScrollLock sit on whichever modifier the keymap gives them.
  std::vector<unsigned int> locks = {LockMask};
  XModifierKeymap* map = XGetModifierMapping(x_.display());
  for (KeySym sym : {XK_Num_Lock, XK_Scroll_Lock}) {
    const KeyCode code = XKeysymToKeycode(x_.display(), sym);
    for (int m = 0; code && map && m < 8; ++m) {
      for (int k = 0; k < map->max_keypermod; ++k) {
        if (map->modifiermap[m * map->max_keypermod + k] == code) locks.push_back(1u << m);
      }
    }
  }
  if (map) XFreeModifiermap(map);
  std::vector<unsigned int> combinations = {0};
  for (unsigned int lock : locks) {
    const std::size_t n = combinations.size();
    for (std::size_t i = 0; i < n; ++i) {
      if (!(combinations[i] & lock)) combinations.push_back(combinations[i] | lock);
    }
  }
  return combinations;
}

GlobalHotkey::Grab X11GlobalHotkey::Install(int vk, int modifiers, Callback callback) {
  Remove();
  if (!x_.Ok() || !thread_.Start([this](std::promise<bool>& ready) { Run(ready); })) {
    return Grab::Failed;
  }
  const KeySym keysym = KeysymForVk(vk);
  const KeyCode code = keysym ? XKeysymToKeycode(x_.display(), keysym) : 0;
  if (code == 0) return Grab::Failed;
  std::lock_guard lock(mutex_);
  x_.TakeError();
  keycode_ = code;
  for (unsigned int locks : LockCombinations()) {
    const unsigned int mask = MaskOf(modifiers) | locks;
    XGrabKey(x_.display(), code, mask, x_.root(), False, GrabModeAsync, GrabModeAsync);
    // One grab at a time: the error tells which one another client holds.
    if (x_.TakeError() != Success) {
      Ungrab();
      return Grab::Taken;
    }
    grabbed_.push_back(mask);
  }
  current_ = std::make_shared<Installation>();
  current_->callback = std::move(callback);
  thread_.Wake();
  return Grab::Ok;
}

void X11GlobalHotkey::Remove() {
  std::lock_guard lock(mutex_);
  if (current_) current_->live = false;
  current_.reset();
  Ungrab();
}

void X11GlobalHotkey::Ungrab() {
  if (!x_.Ok()) return;
  for (unsigned int mask : grabbed_) XUngrabKey(x_.display(), keycode_, mask, x_.root());
  grabbed_.clear();
  XSync(x_.display(), False);
}

void X11GlobalHotkey::Run(std::promise<bool>& ready) {
  ready.set_value(true);
  Display* d = x_.display();
  while (!thread_.Stopping()) {
    while (XPending(d)) {
      XEvent e;
      XNextEvent(d, &e);
      if (e.type != KeyPress) continue;
      std::shared_ptr<Installation> installation;
      {
        std::lock_guard lock(mutex_);
        if (e.xkey.keycode == keycode_) installation = current_;
      }
      if (!installation) continue;
      ui_.Post([installation] {
        if (installation->live) installation->callback();
      });
    }
    thread_.Sleep(ConnectionNumber(d), -1);
  }
}

}  // namespace velquo
