#pragma once

#include <atomic>
#include <memory>
#include <mutex>

#include "platform/global_mouse_hook.h"
#include "platform/ui_thread.h"
#include "platform/x11/input_source.h"

namespace velquo {

// Left and right button presses and releases of the whole desktop, posted to the UI thread
// with the pointer position recorded at the event.
class X11GlobalMouseHook : public GlobalMouseHook, private InputListener {
 public:
  X11GlobalMouseHook(InputSource& source, UiThread& ui) : source_(source), ui_(ui) {}
  ~X11GlobalMouseHook() override;

  bool Install(Callback callback) override;
  void Remove() override;
  bool Installed() const override;

 private:
  struct Installation {
    explicit Installation(Callback c) : callback(std::move(c)) {}
    Callback callback;  // read and replaced on the UI thread only
    std::atomic<bool> live{true};
  };

  void OnInput(const RawInput& input) override;

  InputSource& source_;
  UiThread& ui_;
  mutable std::mutex mutex_;
  std::shared_ptr<Installation> current_;
};

}  // namespace velquo
