#include "platform/x11/x11_desktop.h"

#include "platform/x11/linux_processes.h"
#include "platform/x11/x11_global_hotkey.h"
#include "platform/x11/x11_global_mouse_hook.h"
#include "platform/x11/x11_input_feed.h"
#include "platform/x11/x11_input_synth.h"
#include "platform/x11/x11_key_watcher.h"
#include "platform/x11/x11_window_event_hook.h"
#include "platform/x11/x11_window_system.h"

namespace velquo {

struct X11Desktop::Parts {
  explicit Parts(UiThread& ui) : ui(ui), keys(feed, ui), windowEvents(ui), hotkey(ui) {}

  UiThread& ui;
  X11InputFeed feed;
  X11WindowSystem windows;
  LinuxProcesses processes;
  X11InputSynth input;
  X11KeyWatcher keys;
  X11WindowEventHook windowEvents;
  X11GlobalHotkey hotkey;
};

X11Desktop::X11Desktop(UiThread& ui) : p_(std::make_unique<Parts>(ui)) {}

X11Desktop::~X11Desktop() = default;

WindowSystem& X11Desktop::Windows() {
  return p_->windows;
}

velquo::Processes& X11Desktop::Processes() {
  return p_->processes;
}

InputSynth& X11Desktop::Input() {
  return p_->input;
}

KeyWatcher& X11Desktop::Keys() {
  return p_->keys;
}

WindowEventHook& X11Desktop::WindowEvents() {
  return p_->windowEvents;
}

GlobalHotkey& X11Desktop::Hotkey() {
  return p_->hotkey;
}

std::unique_ptr<GlobalMouseHook> X11Desktop::NewMouseHook() {
  return std::make_unique<X11GlobalMouseHook>(p_->feed, p_->ui);
}

}  // namespace velquo
