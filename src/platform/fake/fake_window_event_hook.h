#pragma once

#include "platform/window_event_hook.h"

namespace velquo {

// A window-event hook the test fires by hand, on the thread that plays the UI thread.
class FakeWindowEventHook : public WindowEventHook {
 public:
  bool Install(Callback callback) override;
  void Remove() override;
  bool Installed() const override { return static_cast<bool>(callback_); }

  // Delivers `event` when installed; false when it was not.
  bool Fire(const WindowEvent& event);

 private:
  Callback callback_;
};

}  // namespace velquo
