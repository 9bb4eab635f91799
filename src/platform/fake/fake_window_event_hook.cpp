/*
 * Keeps the callback that Install sets and Remove clears; Fire hands a test's event to it on the
 * calling thread.
 */
#include "platform/fake/fake_window_event_hook.h"

namespace velquo {

bool FakeWindowEventHook::Install(Callback callback) {
  callback_ = std::move(callback);
  return true;
}

void FakeWindowEventHook::Remove() {
  callback_ = nullptr;
}

bool FakeWindowEventHook::Fire(const WindowEvent& event) {
  if (!callback_) return false;
  // Copied first, so a callback that removes the hook does not destroy itself while it runs.
  Callback callback = callback_;
  callback(event);
  return true;
}

}  // namespace velquo
