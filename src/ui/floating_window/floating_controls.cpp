#include "ui/floating_window/floating_controls.h"

#include <QCoreApplication>
#include <QWidget>
#include <QWindow>

#include "ui/floating_window/suspension_window.h"
#include "ui/floating_window/tray_icon.h"

namespace velquo {

FloatingControls::FloatingControls(QWidget* mainWindow, Shell& shell, FloatingSeams seams)
    : mainWindow_(mainWindow), shell_(shell), seams_(std::move(seams)), tray_(new TrayIcon(this)) {
  connect(tray_, &TrayIcon::clicked, this, &FloatingControls::ShowMainWindow);
  connect(tray_, &TrayIcon::toggleMainWindow, this, &FloatingControls::ToggleMainWindow);
  connect(tray_, &TrayIcon::openSettings, this, [this] {
    if (seams_.openSettings) seams_.openSettings();
  });
  connect(tray_, &TrayIcon::toggleFloating, this, &FloatingControls::ToggleFloating);
  connect(tray_, &TrayIcon::exitProgram, this, &FloatingControls::Exit);
  tray_->Show();
}

FloatingControls::~FloatingControls() = default;

void FloatingControls::Create() {
  floating_ = std::make_unique<SuspensionWindow>(shell_);
  connect(floating_.get(), &SuspensionWindow::doubleClicked, this, [this] {
    floating_->setVisible(!floating_->isVisible());
    if (mainWindow_) {
      if (mainWindow_->isVisible()) {
        mainWindow_->hide();
      } else {
        ShowMainWindow();
      }
    }
  });
  connect(floating_.get(), &SuspensionWindow::rightClicked, tray_, &TrayIcon::ShowMenu);
}

void FloatingControls::HideMainWindow() {
  if (mainWindow_) mainWindow_->hide();
  // Made at the first hide, where the pointer is then.
  if (!floating_) Create();
  if (floatingWanted_) floating_->ShowAtRemembered();
}

void FloatingControls::ShowMainWindow() {
  if (!mainWindow_) return;
  mainWindow_->setWindowState(mainWindow_->windowState() & ~Qt::WindowMinimized);
  // Where it was: a window mapped again without a position of its own is placed anew by the
  // window manager, and one the agent moved through the window manager has none.
  if (QWindow* handle = mainWindow_->windowHandle()) handle->setPosition(mainWindow_->pos());
  mainWindow_->show();
  mainWindow_->raise();
  mainWindow_->activateWindow();
}

void FloatingControls::ToggleMainWindow() {
  if (mainWindow_ && mainWindow_->isVisible()) {
    mainWindow_->hide();
  } else {
    ShowMainWindow();
  }
}

void FloatingControls::ToggleFloating() {
  // Before the first hide there is no floating window yet: the choice holds for that hide.
  const bool show = floating_ ? !floating_->isVisible() : !floatingWanted_;
  if (floating_ && show) {
    floating_->ShowAtRemembered();
  } else if (floating_) {
    floating_->hide();
  }
  floatingWanted_ = !floatingWanted_;
  tray_->SetFloatingShown(show);
}

void FloatingControls::Exit() {
  if (seams_.removeHooks) seams_.removeHooks();
  if (tray_) tray_->Remove();
  if (seams_.exitProgram) {
    seams_.exitProgram(0);
  } else {
    QCoreApplication::exit(0);
  }
}

}  // namespace velquo
