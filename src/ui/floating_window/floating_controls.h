#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

namespace velquo {

class Shell;
class SuspensionWindow;
class TrayIcon;

// What the floating window and the tray reach outside themselves. Empty functions do nothing.
struct FloatingSeams {
  std::function<void()> openSettings;
  // Removes every hook of the input aids before the program ends.
  std::function<void()> removeHooks;
  // Ends the program with this exit code; empty: the event loop ends with it.
  std::function<void(int code)> exitProgram;
};

// Where the program stays reachable while its main window is hidden: the tray icon, there from
// the start, and the floating window, made the first time the main window is hidden; both kept
// until the end.
class FloatingControls : public QObject {
  Q_OBJECT
 public:
  FloatingControls(QWidget* mainWindow, Shell& shell, FloatingSeams seams);
  ~FloatingControls() override;

  // Frame button 2: hides the main window; the floating window shows at its last place unless
  // the agent hid it from the tray menu.
  void HideMainWindow();

  // The tray menu's items and the floating window's double-click.
  void ToggleMainWindow();
  void ToggleFloating();
  void Exit();
  void ShowMainWindow();

  // Null before the main window was first hidden.
  SuspensionWindow* Floating() const { return floating_.get(); }
  // There from the start.
  TrayIcon* Tray() const { return tray_; }
  // Whether hiding the main window shows the floating window.
  bool FloatingWanted() const { return floatingWanted_; }

 private:
  void Create();

  QPointer<QWidget> mainWindow_;
  Shell& shell_;
  FloatingSeams seams_;
  TrayIcon* tray_;
  std::unique_ptr<SuspensionWindow> floating_;
  bool floatingWanted_ = true;
};

}  // namespace velquo
