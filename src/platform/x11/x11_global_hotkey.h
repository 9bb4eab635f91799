#pragma once

#include <X11/Xlib.h>

#include <future>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/global_hotkey.h"
#include "platform/ui_thread.h"
#include "platform/x11/x11_connection.h"
#include "platform/x11/watch_thread.h"

namespace velquo {

// A passive grab of the combination on the root window, on a connection and thread of its
// own, for every state of the lock keys (CapsLock, NumLock, ScrollLock), which X counts as
// modifiers too.
class X11GlobalHotkey : public GlobalHotkey {
 public:
  explicit X11GlobalHotkey(UiThread& ui) : ui_(ui) {}
  ~X11GlobalHotkey() override;

  Grab Install(int vk, int modifiers, Callback callback) override;
  void Remove() override;

 private:
  struct Installation {
    Callback callback;
    std::atomic<bool> live{true};
  };

  void Run(std::promise<bool>& ready);
  void Ungrab();  // with mutex_ held
  std::vector<unsigned int> LockCombinations();

  UiThread& ui_;
  X11Connection x_;
  std::mutex mutex_;
  std::shared_ptr<Installation> current_;
  KeyCode keycode_ = 0;
  std::vector<unsigned int> grabbed_;  // modifier masks held
  WatchThread thread_;
};

}  // namespace velquo
