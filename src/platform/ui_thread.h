#pragma once

#include <functional>

namespace velquo {

// The main window's private messages. Workers post them; the UI thread dispatches each to the
// handler registered for it.
enum class MainMessage {
  OpenSettingsApps = 1001,       // a new target application was registered
  InstallLastClickedHook = 1002, // a dropped phrase has been pasted
  ShowMatches = 1004,            // the match result set is ready
};

// Posting work to the thread that runs the event loop and every window.
class UiThread {
 public:
  virtual ~UiThread() = default;
  // Runs `task` later on the UI thread; callable from any thread.
  virtual void Post(std::function<void()> task) = 0;
  // Posts one of the main window's private messages; callable from any thread.
  virtual void PostMessage(MainMessage message) = 0;
  // True when called on the UI thread.
  virtual bool IsUiThread() const = 0;
};

}  // namespace velquo
