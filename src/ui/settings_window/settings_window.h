#pragma once

#include <array>

#include "ui/toolkit/skinned_window.h"

class QListWidget;
class QPushButton;
class QStackedWidget;

namespace velquo {

class AboutPage;
class CardList;
class DataPage;
class HotkeyRow;
class SwitchButton;
class TargetAppLists;
struct SettingsParts;

// The settings window (`SetingWindow`, not modal): the five switches of the input aids, the
// docking targets, the post-action key of each target application, the data page and the
// version page, chosen from a navigation list at the left. Its content is built from the
// switches and the stored applications each time it opens; it is deleted when it closes.
// Tab, the arrow keys, Space and Enter work it from the keyboard; Escape closes it, or, while
// the application list is capturing a key, ends the capture.
class SetingWindow : public SkinnedWindow {
  Q_OBJECT
 public:
  static constexpr int kWidth = 550;
  static constexpr int kHeight = 415;
  static constexpr char kTitle[] = "应用设置";
  static constexpr int kCloseButton = 1;
  enum Page { kSwitchesPage = 0, kApplicationsPage = 1, kDataPage = 2, kAboutPage = 3 };
  enum Switch { kDragInput, kDoubleClickInput, kDocking, kPostAction, kSelectionMatching };

  explicit SetingWindow(SettingsParts& parts);
  ~SetingWindow() override;

  // A navigation item chosen: its page is shown (the data page rebuilds the export snapshot
  // and checks the spreadsheet engine, the version page checks for updates).
  void ShowPage(int page);
  int CurrentPage() const { return current_; }

  // A key press: recorded as the post-action of the selected application while the
  // application list is armed on page 1. A click on the list arms it; coming by Tab, Enter
  // or Space does; Escape disarms it without recording.
  void Capture(int virtualKey, int modifiers);
  bool ApplicationListArmed() const { return armed_; }

  SwitchButton* SwitchOf(Switch which) const { return switches_[which]; }
  // "开机启动"; null without an autostart entry to write.
  SwitchButton* AutostartSwitch() const { return autostart_; }
  // "添加" on the application list; null when applications cannot be picked.
  QPushButton* AddApplicationButton() const { return addApplication_; }
  bool Picking() const { return picking_; }
  QListWidget* Navigation() const { return navigation_; }
  QStackedWidget* Pages() const { return pages_; }
  CardList* DockingList() const { return dockingList_; }
  CardList* ApplicationList() const { return applicationList_; }
  TargetAppLists* Lists() const { return lists_; }
  DataPage* Data() const { return data_; }
  HotkeyRow* Hotkey() const { return hotkeyRow_; }
  AboutPage* About() const { return about_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* BuildSwitchesPage();
  QWidget* BuildApplicationsPage();
  SwitchButton* AddSwitch(QWidget* page, Switch which, QPoint labelAt);
  void Toggled(Switch which, bool on);
  void ShowDocking(bool shown);
  // A switch's hover hint: `hintOn` (kind "警告") while on, `hintOff` (kind "成功") while off.
  void ShowHints(SwitchButton* button, const char* hintOn, const char* hintOff);
  void AddAutostartSwitch(QWidget* page);
  void AutostartToggled(bool on);
  void PickApplication();
  void CancelPick();

  SettingsParts& parts_;
  std::array<SwitchButton*, 5> switches_{};
  SwitchButton* autostart_ = nullptr;
  QPushButton* addApplication_ = nullptr;
  bool picking_ = false;
  QListWidget* navigation_ = nullptr;
  QStackedWidget* pages_ = nullptr;
  QWidget* dockingDescription_ = nullptr;
  CardList* dockingList_ = nullptr;
  CardList* applicationList_ = nullptr;
  QWidget* applicationHint_ = nullptr;
  TargetAppLists* lists_ = nullptr;
  DataPage* data_ = nullptr;
  HotkeyRow* hotkeyRow_ = nullptr;
  AboutPage* about_ = nullptr;
  int current_ = 0;
  bool armed_ = false;
};

}  // namespace velquo
