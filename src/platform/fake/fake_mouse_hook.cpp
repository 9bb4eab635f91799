#include "platform/fake/fake_mouse_hook.h"

namespace velquo {

bool FakeMouseHook::Install(Callback callback) {
  callback_ = std::move(callback);
  return true;
}

void FakeMouseHook::Remove() {
  callback_ = nullptr;
}

bool FakeMouseHook::Fire(const MouseEvent& event) {
  if (!callback_) return false;
  // A copy: the callback may remove or replace the hook.
  Callback callback = callback_;
  callback(event);
  return true;
}

}  // namespace velquo
