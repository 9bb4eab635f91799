#pragma once

#include <filesystem>
#include <functional>
#include <memory>

#include "platform/ui_thread.h"
#include "ui/main_window/main_window_seams.h"

namespace velquo {

class IconCache;
class MainWindow;
class PhraseStore;
class Shell;

// What the main window's creation sequence brings up and wires together.
struct StartupParts {
  StartupParts(PhraseStore& store, Shell& shell) : store(store), shell(shell) {}

  PhraseStore& store;
  Shell& shell;
  IconCache* icons = nullptr;
  std::filesystem::path dataDir;
  // Starts the CapsLock watcher of word-selection matching.
  std::function<void()> startKeyWatcher;
  // Starts the search hotkey; its switch and key are kept in the library, so it starts once
  // the library is open.
  std::function<void()> startHotkeySearch;
  // Puts the five switches back to their start values (drag input and post-action on, the
  // rest off).
  std::function<void()> resetSwitches;
  // Registers the handler of one of the main window's private messages.
  std::function<void(MainMessage, std::function<void()>)> handleMessage;
  // Handlers of the private messages; empty ones are not registered (the message is dropped).
  std::function<void()> onOpenSettingsApps;
  std::function<void()> onInstallLastClickedHook;
  std::function<void()> onShowMatches;
  MainWindowSeams seams;
};

// Creates the main window and brings the program up in order: switches, frame and pin,
// palette, the library (opened or created, seeded, loaded), the category bar with its first
// chip selected, the set-up jobs (phrase cards, menus, drag-card layout, application menu; on
// the UI thread, one after the other, so no list is ever filled twice at once) and the private
// messages. The window is not shown; a library that could not be opened is reported once the
// window is shown.
std::unique_ptr<MainWindow> CreateMainWindow(StartupParts& parts);

}  // namespace velquo
