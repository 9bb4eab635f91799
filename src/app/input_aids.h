#pragma once

#include <memory>

#include "delivery/target_apps.h"
#include "ui/main_window/main_window_seams.h"

namespace velquo {

class AppPicker;
class Clipboard;
class IconCache;
class MainWindow;
class PhraseStore;
class QtShell;
class QtUiThread;
class SelectionMatcher;
class WindowSystem;
class DockController;
class HotkeySearch;
struct SwitchSettings;

// The real desktop's ports (X11 and Qt) and the behaviour built on them: paste delivery, drag
// and double-click input, word-selection matching, docking and the match results window.
class InputAids {
 public:
  InputAids(PhraseStore& store, QtShell& shell, QtUiThread& ui, SwitchSettings& switches,
            IconCache* icons);
  ~InputAids();  // removes every hook

  // Fills the gesture seams of the main window, which must be handed over with SetMainWindow
  // before the first gesture.
  void WireGestures(MainWindowSeams& seams);
  void SetMainWindow(MainWindow* window);

  // At start-up: watch CapsLock and the clicks into other applications.
  void Start();
  // Once the library is open: the search hotkey, with the key and switch kept there.
  void StartHotkeySearch();
  // The main window's private messages 1002 and 1004.
  void InstallLastClickedHook();
  void ShowMatches();
  // The keyboard-search pop-up, for the window the phrase is meant for.
  void OpenSearch(const TargetRecord& target);
  // Before the program ends: no hook may outlive the windows.
  void RemoveHooks();

  // What the settings, editor and tray reach.
  SelectionMatcher& Selection();
  DockController& Docking();
  HotkeySearch& Hotkey();
  AppPicker& Picker();
  Clipboard& SharedClipboard();
  WindowSystem& Windows();

 private:
  struct Parts;
  std::unique_ptr<Parts> p_;
};

}  // namespace velquo
