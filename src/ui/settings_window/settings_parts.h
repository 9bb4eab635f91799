#pragma once

#include <QString>
#include <filesystem>
#include <functional>
#include <string>

#include "exchange/workbook/worker_start.h"

namespace velquo {

class ExportSnapshot;
class IconCache;
class PhraseStore;
class Shell;
class UiThread;
struct SwitchSettings;

// What the behaviour does when the settings window changes something. An empty function does
// nothing (closing: always allowed).
struct SettingsSeams {
  // Asked before the window closes; false keeps it open (the docking rule says why itself).
  std::function<bool()> mayClose;
  // The docking switch was turned on or off: start or stop following the chat window.
  std::function<void(bool on)> dockingSwitched;
  // The selection-matching switch was turned on or off: install or remove its hook at once.
  std::function<void(bool on)> selectionMatchingSwitched;
  // Selection matching stays quiet while the window is open (only when its switch is on at
  // opening and at closing respectively).
  std::function<void()> suspendSelectionMatching;
  std::function<void()> resumeSelectionMatching;
  // The version page was shown: check for a newer version on a worker.
  std::function<void()> startUpdateCheck;
  // The keyboard-search hotkey: its switch and combination as stored, the switch turned,
  // and a combination chosen (false when it cannot be held, which the behaviour reports).
  std::function<bool()> hotkeyEnabled;
  std::function<std::string()> hotkeyCombo;
  std::function<void(bool on)> hotkeySwitched;
  std::function<bool(const std::string& descriptor)> hotkeyChosen;
  // An import has changed the library: reload the main window's lists (UI thread).
  std::function<void()> refreshMainWindow;
  // "添加" on the application list: the agent's next click on an application's window adds
  // it, and `ended` runs on the UI thread after that click; false when no pick started.
  // Empty: there is no such button.
  std::function<bool(std::function<void()> ended)> pickApplication;
  std::function<void()> cancelPick;
  // The team library's details for the data page (server, role, revision, state); empty, or
  // an empty text: the library has not joined a team.
  std::function<QString()> teamDetails;
};

// Everything the settings window works with; all of it outlives the window, and the store, the
// shell, the snapshot and the UI thread also outlive the workers the data page starts.
struct SettingsParts {
  SettingsParts(PhraseStore& store, Shell& shell, UiThread& ui, SwitchSettings& switches,
                ExportSnapshot& snapshot)
      : store(store), shell(shell), ui(ui), switches(switches), snapshot(snapshot) {}

  PhraseStore& store;
  Shell& shell;
  UiThread& ui;
  SwitchSettings& switches;
  ExportSnapshot& snapshot;
  IconCache* icons = nullptr;
  // Runs import and export work off the UI thread.
  StartWorker startWorker;
  // The main window's caption, shown on the version page followed by " 快捷回复".
  QString caption = QStringLiteral("Velquo");
  QString version;
  // Where the library is stored, and whether the session is Wayland (the version page says so).
  QString dataFile;
  bool waylandSession = false;
  // The "开机启动" switch: its autostart entry and the program that entry starts; no switch
  // without an entry.
  std::filesystem::path autostartEntry;
  std::filesystem::path program;
  SettingsSeams seams;
};

}  // namespace velquo
