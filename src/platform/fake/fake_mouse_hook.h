#pragma once

#include "platform/global_mouse_hook.h"

namespace velquo {

// A mouse hook the test fires by hand, on the thread that plays the UI thread.
class FakeMouseHook : public GlobalMouseHook {
 public:
  bool Install(Callback callback) override;
  void Remove() override;
  bool Installed() const override { return static_cast<bool>(callback_); }

  // Delivers `event` when installed; false when it was not.
  bool Fire(const MouseEvent& event);

 private:
  Callback callback_;
};

}  // namespace velquo
