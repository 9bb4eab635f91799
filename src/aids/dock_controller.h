#pragma once

#include <functional>

#include "platform/geometry.h"
#include "platform/window_event_hook.h"

namespace velquo {

class PhraseStore;
class SerialWorker;
class Shell;
class TargetApps;
class WindowSystem;
struct SwitchSettings;

// Keeps the main window docked to the right edge of the chat window the agent works in, and
// hides it when the agent clicks into an application that is not a docking target.
class DockController {
 public:
  struct Ports {
    SwitchSettings& switches;
    WindowEventHook& events;
    WindowSystem& windows;
    TargetApps& targets;
    PhraseStore& store;  // the application list with its `follow` column
    Shell& shell;
    SerialWorker& worker;  // docking checks run here, off the UI thread
  };

  explicit DockController(Ports ports) : p_(ports) {}

  // The settings switch: sets it and starts or stops the event hook.
  void SetDocking(bool on);
  void StartEventHook();
  void StopEventHook();
  // A trigger (window event or click): runs the docking check for `target` on the worker.
  void Check(WindowId target);
  // The docking check itself.
  void RunCheck(WindowId target);
  // False (with its notice) while docking is on and no application is marked to dock to.
  bool MaySettingsClose();

 private:
  void OnWindowEvent(const WindowEvent& event);
  // Our windows and message boxes: a click into them never hides the main window.
  bool IsOwnWindow(WindowId root);

  Ports p_;
};

}  // namespace velquo
