/*
 * Keeps one scripted grab. Install drops the previous grab first, so a refused Install leaves none
 * held, and a zero key fails before the taken check.
 */
#include "platform/fake/fake_global_hotkey.h"

namespace velquo {

GlobalHotkey::Grab FakeGlobalHotkey::Install(int vk, int modifiers, Callback callback) {
  Remove();
  if (vk == 0) return Grab::Failed;
  if (taken_) return Grab::Taken;
  vk_ = vk;
  modifiers_ = modifiers;
  callback_ = std::move(callback);
  return Grab::Ok;
}

void FakeGlobalHotkey::Remove() {
  callback_ = nullptr;
  vk_ = 0;
  modifiers_ = 0;
}

bool FakeGlobalHotkey::Press() {
  if (!callback_) return false;
  callback_();
  return true;
}

}  // namespace velquo
