#pragma once

#include <memory>

#include "platform/global_hotkey.h"
#include "platform/global_mouse_hook.h"
#include "platform/input_synth.h"
#include "platform/key_watcher.h"
#include "platform/processes.h"
#include "platform/ui_thread.h"
#include "platform/window_event_hook.h"
#include "platform/window_system.h"

namespace velquo {

// The ports of the real X11 desktop, made together because the hooks share one input feed.
// Keeps the X11 headers out of the code that wires the program.
class X11Desktop {
 public:
  explicit X11Desktop(UiThread& ui);
  ~X11Desktop();

  WindowSystem& Windows();
  velquo::Processes& Processes();
  InputSynth& Input();
  KeyWatcher& Keys();
  WindowEventHook& WindowEvents();
  GlobalHotkey& Hotkey();
  // One more independent global mouse hook on the shared feed.
  std::unique_ptr<GlobalMouseHook> NewMouseHook();

 private:
  struct Parts;
  std::unique_ptr<Parts> p_;
};

}  // namespace velquo
