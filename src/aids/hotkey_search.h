#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "delivery/target_apps.h"

namespace velquo {

class GlobalHotkey;
class KeyboardSearch;
class PhraseStore;
class SerialWorker;
class Shell;
class UiThread;
class WindowSystem;

// Keyboard search: a desktop-wide hotkey opens the search pop-up for the window that has the
// focus, which the chosen phrase is then pasted into. The switch and the combination are
// settings of the library, so they outlive a run.
class HotkeySearch {
 public:
  struct Ports {
    GlobalHotkey& hotkey;
    WindowSystem& windows;
    TargetApps& targets;
    PhraseStore& store;
    KeyboardSearch& search;
    Shell& shell;
    UiThread& ui;
    SerialWorker& worker;  // index refreshes
  };

  static constexpr std::string_view kDefaultCombo = "Ctrl键 + Alt键 + 空格键";
  static constexpr std::string_view kTakenNotice = "快捷键已被占用";
  static constexpr std::string_view kUnusableNotice = "快捷键无法使用";
  static constexpr std::string_view kComboSetting = "search_hotkey";
  static constexpr std::string_view kSwitchSetting = "search_hotkey_on";

  explicit HotkeySearch(Ports ports) : p_(ports) {}

  // Opens the pop-up (UI thread) for the target the phrase is meant for.
  std::function<void(const TargetRecord& target)> openPopup;
  // A fresher index is ready (UI thread): an open pop-up searches again.
  std::function<void()> indexRefreshed;

  // At start-up: holds the stored combination when the switch is on, builds the index.
  void Start();
  bool Enabled();
  std::string Combo();
  // Both store the choice; a combination another program holds is reported and not stored.
  void SetEnabled(bool on);
  bool SetCombo(std::string_view descriptor);
  // The hotkey was pressed.
  void Pressed();
  // Rebuilds the index on the worker when the library changed.
  void Refresh();

 private:
  // Grabs `descriptor`, telling the agent when it cannot; true when held.
  bool Grab(std::string_view descriptor);

  Ports p_;
};

}  // namespace velquo
