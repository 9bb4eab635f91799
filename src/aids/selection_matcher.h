#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "platform/geometry.h"
#include "platform/global_mouse_hook.h"

namespace velquo {

class Clipboard;
class InputSynth;
class KeyWatcher;
struct KeyNotice;
class PhraseSearch;
class SerialWorker;
class Shell;
class TargetApps;
class WindowSystem;
struct SwitchSettings;

// Word-selection matching: CapsLock pressed twice turns it on or off; while on, text selected
// with the mouse in a listed application is read from the selection, searched for, and the
// matching phrases pop up beside the pointer. Only an application that keeps no selection is
// sent Ctrl+C, and the agent's clipboard text is given back.
class SelectionMatcher {
 public:
  struct Ports {
    SwitchSettings& switches;
    GlobalMouseHook& hook;
    KeyWatcher& keys;
    TargetApps& targets;
    WindowSystem& windows;
    Clipboard& clipboard;
    InputSynth& input;  // Ctrl+C, for an application that keeps no selection
    PhraseSearch& search;
    Shell& shell;
    SerialWorker& lane;  // shared with paste delivery: a search never interleaves with a paste
  };

  explicit SelectionMatcher(Ports ports);

  // Called with the new state after a CapsLock toggle, so an open settings window's switch
  // can follow.
  std::function<void(bool on)> onToggled;

  // Starts watching CapsLock (at start-up, on the UI thread).
  void StartKeyWatcher();
  // One report of the watched key: two CapsLock presses 100 to 300 ms apart toggle; a key
  // held down never does.
  void KeyNotification(const KeyNotice& notice);
  // Flips the switch with its notice, installing or removing the hook.
  void Toggle();
  // The settings switch: sets the switch without a notice and installs or removes the hook.
  void SetEnabled(bool on);
  // Installs or removes the hook without touching the switch (UI thread only).
  void SetHook(bool on);
  // Suspension by the editor, the settings window and a drag; resuming reinstalls the hook
  // only while the switch is on.
  void Suspend() { SetHook(false); }
  void Resume();

  // The hook procedure (public for measuring it).
  void OnMouse(const MouseEvent& event);

 private:
  // Reads the selection the application takes after the press counted `since` and searches
  // for it (on the lane).
  void SearchSelection(std::uint64_t since);
  // Copies the selection through the clipboard and searches for it (on the lane).
  void CopyAndSearch();

  Ports p_;
  // When CapsLock last went down, while that press may still begin a double press.
  std::optional<std::int64_t> lastPress_;
  // Where the last press recorded as a selection source was; none before the first.
  std::optional<Point> pressPoint_;
  // The selection's change count at that press.
  std::uint64_t selectionAtPress_ = 0;
};

}  // namespace velquo
