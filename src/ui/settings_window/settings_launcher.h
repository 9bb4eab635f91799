#pragma once

#include <QPointer>
#include <atomic>

#include "platform/geometry.h"
#include "ui/settings_window/settings_parts.h"

namespace velquo {

class SetingWindow;

// Opens the settings window: from the menus on the page it shows, from a newly registered
// application on its application page. At most one settings window exists.
class SettingsLauncher {
 public:
  explicit SettingsLauncher(SettingsParts parts) : parts_(std::move(parts)) {}
  ~SettingsLauncher();
  SettingsLauncher(const SettingsLauncher&) = delete;
  SettingsLauncher& operator=(const SettingsLauncher&) = delete;

  // Opens the window (or brings the open one to the front) on its first page.
  void Open();
  // Opens it on the application list, reloaded, where a new application shows "未设置".
  void OpenOnApplications();

  // The open window; null while none is open.
  SetingWindow* Window() const;
  // The open window's id, 0 while none is open; readable from any thread (the owner of an
  // update offer).
  WindowId OpenWindowId() const { return openId_; }

 private:
  SetingWindow* Show();

  SettingsParts parts_;
  QPointer<SetingWindow> window_;
  std::atomic<WindowId> openId_{0};
};

}  // namespace velquo
