/*
 * Keeps at most one settings window: Show builds it on first need behind a QPointer that goes null
 * once the window deletes itself, and the destroyed signal resets the atomic id to 0.
 */
#include "ui/settings_window/settings_launcher.h"

#include "ui/settings_window/settings_window.h"
#include "ui/settings_window/target_app_lists.h"

namespace velquo {

SettingsLauncher::~SettingsLauncher() {
  delete window_.data();
}

SetingWindow* SettingsLauncher::Window() const {
  return window_.data();
}

SetingWindow* SettingsLauncher::Show() {
  if (!window_) {
    window_ = new SetingWindow(parts_);
    QObject::connect(window_, &QObject::destroyed, window_, [this] { openId_ = 0; });
  }
  window_->show();
  window_->raise();
  window_->activateWindow();
  openId_ = static_cast<WindowId>(window_->winId());
  return window_;
}

void SettingsLauncher::Open() {
  Show();
}

void SettingsLauncher::OpenOnApplications() {
  const bool wasOpen = window_;
  SetingWindow* window = Show();
  // A window built just now filled its lists in its constructor, so only one that was already open
  // is reloaded.
  if (wasOpen) window->Lists()->Fill();
  window->ShowPage(SetingWindow::kApplicationsPage);
}

}  // namespace velquo
