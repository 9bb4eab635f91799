#pragma once

#include <functional>
#include <memory>
#include <mutex>

#include "platform/ui_thread.h"

namespace velquo::win32 {

// The callback of a hook: its thread hands events over, the callback runs on the UI thread.
// Shared with the posted tasks, so one arriving after Clear (or after the hook is gone) finds
// no callback and does nothing.
template <typename Event>
class PostedCallback : public std::enable_shared_from_this<PostedCallback<Event>> {
 public:
  using Callback = std::function<void(const Event&)>;
  explicit PostedCallback(UiThread& ui) : ui_(ui) {}

  void Set(Callback callback) {
    std::lock_guard lock(mutex_);
    callback_ = std::move(callback);
  }
  void Clear() { Set(nullptr); }

  // From the hook's thread.
  void Post(const Event& event) {
    ui_.Post([self = this->shared_from_this(), event] {
      Callback callback;
      {
        std::lock_guard lock(self->mutex_);
        callback = self->callback_;
      }
      if (callback) callback(event);
    });
  }

 private:
  UiThread& ui_;
  std::mutex mutex_;
  Callback callback_;
};

}  // namespace velquo::win32
