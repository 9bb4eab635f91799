#pragma once

#include <atomic>
#include <future>
#include <memory>
#include <mutex>

#include "platform/ui_thread.h"
#include "platform/window_event_hook.h"
#include "platform/x11/watch_thread.h"

namespace velquo {

// Move/size ends and minimise changes of every top-level window, watched on a connection and
// thread of its own (started by the first Install, kept until destruction so that installing
// again is cheap). Events carry the client window, as the agent sees the application.
class X11WindowEventHook : public WindowEventHook {
 public:
  explicit X11WindowEventHook(UiThread& ui, std::int64_t quietMs = 200)
      : ui_(ui), quietMs_(quietMs) {}
  ~X11WindowEventHook() override;

  bool Install(Callback callback) override;
  void Remove() override;
  bool Installed() const override;

 private:
  struct Installation {
    explicit Installation(Callback c) : callback(std::move(c)) {}
    Callback callback;  // read and replaced on the UI thread only
    std::atomic<bool> live{true};
  };
  class Watcher;

  void Run(std::promise<bool>& ready);
  void Emit(WindowEventKind kind, unsigned long window);

  UiThread& ui_;
  std::int64_t quietMs_;
  mutable std::mutex mutex_;
  std::shared_ptr<Installation> current_;
  WatchThread thread_;
};

}  // namespace velquo
