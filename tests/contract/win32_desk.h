#pragma once

#include <memory>
#include <string>

#include "platform/win32/message_window.h"
#include "platform/win32/win32_clipboard.h"
#include "platform/win32/win32_global_mouse_hook.h"
#include "platform/win32/win32_input_synth.h"
#include "platform/win32/win32_key_watcher.h"
#include "platform/win32/win32_processes.h"
#include "platform/win32/win32_timer.h"
#include "platform/win32/win32_ui_thread.h"
#include "platform/win32/win32_window_event_hook.h"
#include "platform/win32/win32_window_system.h"
#include "tests/contract/pumped_worker.h"

namespace velquo::contract {

// The Win32 ports, with another application's windows and clipboard reads played by threads
// of this process (each thread has its own input state, as another process would).
class Win32Desk {
 public:
  Win32Desk();
  ~Win32Desk();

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

  // The UI thread answers the other application's reads: it keeps running meanwhile.
  template <typename F>
  auto OnWorker(F work) -> decltype(work()) {
    return RunOnPumpedWorker(*this, work);
  }
  void PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    win32::PumpMessagesUntil(done, static_cast<DWORD>(timeout.count()));
  }
  void OnMessage(std::function<void(MainMessage)> handler);
  std::optional<std::string> OtherAppReads(const std::string& format);

  WindowId OpenWindow(const std::string& className, Rect rect);
  WindowId OpenChild(WindowId parent);
  void CloseWindow(WindowId w);
  void Minimize(WindowId w);
  void Restore(WindowId w);
  void Move(WindowId w, Point topLeft);
  int WindowsPid();

 private:
  struct WindowThread;
  Win32UiThread ui_;
  Win32Clipboard clipboard_{ui_};
  Win32WindowSystem windows_;
  Win32Timer timer_;
  Win32InputSynth synth_;
  Win32GlobalMouseHook mouseHook_{ui_};
  Win32KeyWatcher keyWatcher_{ui_};
  Win32WindowEventHook windowEvents_{ui_};
  Win32Processes processes_;
  std::unique_ptr<WindowThread> other_;
};

}  // namespace velquo::contract
