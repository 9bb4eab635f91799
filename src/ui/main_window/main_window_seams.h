#pragma once

#include <functional>
#include <string>

#include "ui/main_window/editor_request.h"

namespace velquo {

// What the main window triggers in other parts of the program. An empty function means that
// part is not there: its menu items are disabled and its gestures do nothing.
struct MainWindowSeams {
  // Opens the phrase editor modal over the main window (removing the word-selection hook
  // first); the editor refills the lists it changes.
  std::function<void(const EditorRequest&)> openEditor;
  // Opens the settings window, not modal.
  std::function<void()> openSettings;
  // Frame button 2: hides the main window behind the floating window and the tray icon.
  std::function<void()> hideToFloating;
  // Starts the update check on a worker thread.
  std::function<void()> startUpdateCheck;
  // Opens the feedback page; empty when no address is known (the item is then hidden).
  std::function<void()> openFeedback;
  // Ends the program, as the tray menu's "退出程序" does.
  std::function<void()> exitProgram;

  // Gestures on the phrase cards handled by the drag and double-click input.
  std::function<void(int card)> cardEntered;
  std::function<void(int card)> cardLeft;
  std::function<void(int card, int xInList)> cardPressed;
  // Empty: a double-click opens the card in the editor in change mode.
  std::function<void(int card)> cardDoubleClicked;
  std::function<void(bool inside)> listHovered;
};

}  // namespace velquo
