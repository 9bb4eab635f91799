#pragma once

#include <QCoreApplication>
#include <optional>
#include <string>

#include "platform/qt/qt_clipboard.h"
#include "platform/qt/qt_timer.h"
#include "platform/qt/qt_ui_thread.h"
#include "platform/x11/linux_processes.h"
#include "platform/x11/x11_connection.h"
#include "platform/x11/x11_global_mouse_hook.h"
#include "platform/x11/x11_input_feed.h"
#include "platform/x11/x11_input_synth.h"
#include "platform/x11/x11_key_watcher.h"
#include "platform/x11/x11_window_event_hook.h"
#include "platform/x11/x11_window_system.h"
#include "support/wait_until.h"
#include "tests/contract/pumped_worker.h"

namespace velquo::contract {

// The X11 desktop's ports on the Qt event loop of the test's thread. Another application's
// windows are plain X windows on a connection of their own, and its clipboard reads are made
// by xclip.
class X11Desk {
 public:
  UiThread& ui() { return ui_; }
  Clipboard& clipboard() { return clipboard_; }
  WindowSystem& windows() { return windows_; }
  RepeatingTimer& timer() { return timer_; }
  InputSynth& synth() { return synth_; }
  GlobalMouseHook& mouseHook() { return mouseHook_; }
  KeyWatcher& keyWatcher() { return keyWatcher_; }
  WindowEventHook& windowEvents() { return windowEvents_; }
  Processes& processes() { return processes_; }
  std::string ProgramPath();

  // The GUI thread answers the clipboard's requestors: it keeps running meanwhile.
  template <typename F>
  auto OnWorker(F work) -> decltype(work()) {
    return RunOnPumpedWorker(*this, work);
  }
  void PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    testing::WaitUntil(done, timeout,
                       [] { QCoreApplication::processEvents(QEventLoop::AllEvents, 10); });
  }
  void OnMessage(std::function<void(MainMessage)> handler);
  std::optional<std::string> OtherAppReads(const std::string& format);

  // Returns once the window manager has taken the window in (it carries WM_STATE); 0 when
  // it never does.
  WindowId OpenWindow(const std::string& className, Rect rect);
  WindowId OpenChild(WindowId parent);
  void CloseWindow(WindowId w);
  void Minimize(WindowId w);
  void Restore(WindowId w);
  void Move(WindowId w, Point topLeft);
  int WindowsPid();

 private:
  QtUiThread ui_;
  QtClipboard clipboard_;
  X11WindowSystem windows_;
  QtTimer timer_;
  X11Connection other_;  // closing it takes the desk's windows with it
  X11InputSynth synth_;
  X11InputFeed feed_;
  X11GlobalMouseHook mouseHook_{feed_, ui_};
  X11KeyWatcher keyWatcher_{feed_, ui_};
  X11WindowEventHook windowEvents_{ui_};
  LinuxProcesses processes_;
};

}  // namespace velquo::contract
