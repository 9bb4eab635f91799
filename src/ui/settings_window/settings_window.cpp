/*
 * Keeps the settings window in step with the shared switches. Each switch button writes its atomic
 * flag through a member pointer and then calls the matching seam. A navigation list and a stacked
 * widget show one of four pages, and ShowPage is the single place that changes the page, its
 * colour mark and the page's side effects. Keys reach Capture from the window or through the event
 * filter on the application list, which arms and disarms recording. The window deletes itself on
 * close, and its destructor undoes what opening did.
 */
#include "ui/settings_window/settings_window.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedWidget>

#include "common/autostart.h"
#include "delivery/keys.h"
#include "delivery/switch_settings.h"
#include "platform/shell.h"
#include "ui/settings_window/about_page.h"
#include "ui/settings_window/data_page.h"
#include "ui/settings_window/hotkey_row.h"
#include "ui/settings_window/settings_parts.h"
#include "ui/settings_window/target_app_lists.h"
#include "ui/settings_window/virtual_key.h"
#include "ui/toolkit/card_list.h"
#include "ui/toolkit/frame_bar.h"
#include "ui/toolkit/palette.h"
#include "ui/toolkit/skin.h"
#include "ui/toolkit/switch_button.h"

namespace velquo {

namespace {

constexpr int kBarHeight = 40;
constexpr int kSwitchOffset = 74;  // from a switch's label to the switch

// One switch's label, the atomic flag it reads and writes in SwitchSettings through a member
// pointer, and the two hover hints ShowHints chooses between.
struct SwitchInfo {
  const char* label;
  std::atomic<bool> SwitchSettings::*member;
  const char* hintOn;   // kind "警告"
  const char* hintOff;  // kind "成功"
};

// In the order of SetingWindow::Switch.
const SwitchInfo kSwitches[] = {
    {"拖拽输入", &SwitchSettings::dragInput, "拖拽输入已开启\r\n关闭后将不能拖拽输入",
     "开启后在短语左侧，按住鼠标左键拖动到位置，松开完成输入"},
    {"双击输入", &SwitchSettings::doubleClickInput, "双击输入已开启\r\n关闭后双击为修改短语内容",
     "开启后双击短语右侧，即可快速将内容输入到上次应用窗口中"},
    {"窗口吸附", &SwitchSettings::docking, "窗口吸附已开启\r\n关闭后主窗口在固定位置显示",
     "开启后主窗口吸附在应用右侧位置，输入更方便。"},
    {"后置操作", &SwitchSettings::postAction, "后置操作已开启\r\n关闭后只输入不执行后置命令",
     "开启后在输入完成后，自动执行已设置的快捷键"},
    {"划词匹配", &SwitchSettings::selectionMatching, "连按2次CapsLock键，关闭划词匹配",
     "连按2次CapsLock键，开启划词匹配，鼠标选中文字可快速匹配相应短语内容\r\n"
     "仅支持应用列表中的APP"},
};

// Indexed by page number: the names become the pages' accessible names and the items become
// navigation rows 0 to 3, so both must follow the Page enum.
const char* const kPageNames[] = {"基本设置", "后置操作", "数据管理", "关于"};
const char* const kNavigationItems[] = {"功能开关", "应用列表", "数据管理", "关于"};

QLabel* Label(const QString& text, QWidget* parent, const QRect& rect) {
  auto* label = new QLabel(text, parent);
  label->setGeometry(rect);
  return label;
}

}  // namespace

SetingWindow::SetingWindow(SettingsParts& parts)
    : SkinnedWindow(QStringLiteral("SetingWindow"), kBarHeight), parts_(parts) {
  // Closing deletes the window, which nulls the launcher's QPointer and runs the destructor's
  // clean-up.
  setAttribute(Qt::WA_DeleteOnClose);
  const QString title = QString::fromUtf8(kTitle);
  setWindowTitle(title);
  Frame()->SetTitle(title);
  Frame()->SetIcon(skin::Picture(QStringLiteral("program"), 24));
  Frame()->AddButton(kCloseButton, QStringLiteral("close"), QStringLiteral("关闭"));
  connect(Frame(), &FrameBar::buttonClicked, this, [this](int number) {
    if (number == kCloseButton) close();
  });
  setFixedSize(kWidth, kHeight);
  // Above the main window, which stays on top.
  SetStaysOnTop(true);

  // Paired with the destructor: selection matching is suspended only if its switch is on now, and
  // resumed only if it is on at closing.
  if (parts_.switches.selectionMatching && parts_.seams.suspendSelectionMatching) {
    parts_.seams.suspendSelectionMatching();
  }

  navigation_ = new QListWidget(this);
  navigation_->setObjectName(QStringLiteral("navigation"));
  navigation_->setGeometry(11, 56, 100, 348);
  navigation_->setFrameShape(QFrame::NoFrame);
  navigation_->viewport()->setCursor(Qt::PointingHandCursor);
  navigation_->setAccessibleName(QStringLiteral("设置项目"));
  // The current item is told by its text colour alone.
  navigation_->setSelectionMode(QAbstractItemView::NoSelection);
  // Rows are added in kNavigationItems order, so a row index is the Page value that ShowPage
  // receives.
  for (const char* item : kNavigationItems) {
    auto* row = new QListWidgetItem(QString::fromUtf8(item), navigation_);
    row->setSizeHint(QSize(100, 40));
    row->setTextAlignment(Qt::AlignCenter);
    row->setForeground(Qt::black);
  }
  // A click or the arrow keys; the click on the page already shown changes nothing.
  connect(navigation_, &QListWidget::currentRowChanged, this, &SetingWindow::ShowPage);

  // The navigation list chooses the page: no tab headers, seen or heard.
  pages_ = new QStackedWidget(this);
  pages_->setObjectName(QStringLiteral("settingsPages"));
  pages_->setGeometry(144, 50, 384, 342);
  // The data and version pages are kept in members because ShowPage calls into them.
  data_ = new DataPage(parts_);
  about_ = new AboutPage(parts_.caption, parts_.version, parts_.dataFile, parts_.waylandSession);
  // Stack order must match the Page enum, since ShowPage uses the row index directly as the stack
  // index and compares it with kDataPage and kAboutPage.
  QWidget* const pages[] = {BuildSwitchesPage(), BuildApplicationsPage(), data_, about_};
  for (int page = 0; page < 4; ++page) {
    pages[page]->setAccessibleName(QString::fromUtf8(kPageNames[page]));
    pages_->addWidget(pages[page]);
  }

  // Built only after both page builders ran, because it takes the docking and application lists
  // they create; Fill then loads the stored applications into them.
  lists_ = new TargetAppLists(dockingList_, applicationList_, parts_.store, parts_.shell,
                              parts_.icons, this);
  lists_->Fill();

  // The first page is marked by colour, and its row is set with signals blocked so ShowPage does
  // not run during construction.
  current_ = kSwitchesPage;
  navigation_->item(current_)->setForeground(skin::Argb(Palette::Standard()[0]));
  {
    const QSignalBlocker quiet(navigation_);
    navigation_->setCurrentRow(current_);
  }
  pages_->setCurrentIndex(current_);

  // The application list records keys while armed; the docking list takes Enter and Space.
  applicationList_->installEventFilter(this);
  // A click on a row arms the list also when it had the focus already.
  connect(applicationList_, &CardList::itemPressed, this, [this] { armed_ = true; });
  // Enter or Space on a docking row toggles it, as a click does through the itemClicked connection
  // in TargetAppLists.
  connect(dockingList_, &CardList::itemActivated, lists_, &TargetAppLists::ToggleFollow);
}

SetingWindow::~SetingWindow() {
  // Cancels a pick still under way through the seam, closes a hover toast left open, and resumes
  // selection matching if its switch is on now, mirroring the suspension at opening.
  CancelPick();
  parts_.shell.CloseToast();
  if (parts_.switches.selectionMatching && parts_.seams.resumeSelectionMatching) {
    parts_.seams.resumeSelectionMatching();
  }
}

QWidget* SetingWindow::BuildSwitchesPage() {
  auto* page = new QWidget;
  AddSwitch(page, kDragInput, QPoint(8, 8));
  AddSwitch(page, kDoubleClickInput, QPoint(218, 8));
  AddSwitch(page, kDocking, QPoint(8, 48));
  AddSwitch(page, kSelectionMatching, QPoint(218, 48));
  dockingDescription_ =
      Label(QStringLiteral("点击勾选下列需要吸附的目标应用窗口"), page, QRect(8, 80, 368, 24));
  dockingList_ = new CardList(CardList::Look::Cards, page);
  // Shorter than it was, to leave room for the keyboard-search row below.
  dockingList_->setGeometry(8, 110, 368, 166);
  // Needs dockingDescription_ and dockingList_ created above; with docking off, both start hidden.
  ShowDocking(parts_.switches.docking);
  hotkeyRow_ = new HotkeyRow(parts_, page);
  hotkeyRow_->move(8, 282);
  AddAutostartSwitch(page);
  return page;
}

void SetingWindow::AddAutostartSwitch(QWidget* page) {
  // Without an autostart entry there is no switch, and autostart_ stays null, which
  // AutostartSwitch reports.
  if (parts_.autostartEntry.empty()) return;
  // Below the docking list: its state lives in the autostart folder, not in the switches.
  const QPoint labelAt(8, 314);
  Label(QStringLiteral("开机启动"), page, QRect(labelAt, QSize(70, 20)));
  autostart_ = new SwitchButton(page);
  autostart_->move(labelAt + QPoint(kSwitchOffset, 0));
  // Checked from the entry on disk before toggled is connected, so setting the initial state
  // writes nothing.
  autostart_->setChecked(Autostart(parts_.autostartEntry).Enabled());
  connect(autostart_, &SwitchButton::toggled, this, &SetingWindow::AutostartToggled);
  ShowHints(autostart_, "开机启动已开启\r\n关闭后登录桌面时不再自动启动", "开启后登录桌面时自动启动");
}

void SetingWindow::ShowHints(SwitchButton* button, const char* hintOn, const char* hintOff) {
  // The hint is chosen on each hover from the switch's current state; the captured pointers refer
  // to string literals.
  connect(button, &SwitchButton::entered, this, [this, button, hintOn, hintOff] {
    if (button->isChecked()) {
      parts_.shell.ShowToast(notice::kWarning, hintOn, 0);
    } else {
      parts_.shell.ShowToast(notice::kSuccess, hintOff, 0);
    }
  });
  connect(button, &SwitchButton::left, this, [this] { parts_.shell.CloseToast(); });
}

void SetingWindow::AutostartToggled(bool on) {
  Autostart autostart(parts_.autostartEntry);
  std::string error;
  // Enable or Disable returns true on success, and then nothing more is needed.
  if (on ? autostart.Enable(parts_.program, &error) : autostart.Disable(&error)) return;
  parts_.shell.ShowToast(notice::kError, "开机启动设置失败：" + error, 0);
  // The switch shows what is there.
  const QSignalBlocker quiet(autostart_);
  // Signals are blocked so that resetting the switch to the state read back does not call
  // AutostartToggled again.
  autostart_->setChecked(autostart.Enabled());
}

QWidget* SetingWindow::BuildApplicationsPage() {
  auto* page = new QWidget;
  AddSwitch(page, kPostAction, QPoint(8, 8));
  auto* description =
      Label(QStringLiteral("在拖拽或双击完成后，根据应用名再执行一个已设定的快捷键。"), page,
            QRect(8, 35, 368, 24));
  description->setStyleSheet(QStringLiteral("color: #909399;"));
  applicationList_ = new CardList(CardList::Look::Cards, page);
  applicationList_->setGeometry(8, 69, 368, 225);
  auto* hint = Label(QStringLiteral("选择应用，按快捷键设置或更改后置操作命令，按删除键取消。"),
                     page, QRect(8, 307, 368, 24));
  hint->setStyleSheet(QStringLiteral("color: #909399;"));
  // Kept so that Toggled can show or hide this hint together with the application list when
  // post-action is switched.
  applicationHint_ = hint;
  // The add button exists only when a pickApplication seam is supplied, so AddApplicationButton
  // may return null.
  if (parts_.seams.pickApplication) {
    addApplication_ = new QPushButton(QStringLiteral("添加"), page);
    addApplication_->setObjectName(QStringLiteral("addApplication"));
    addApplication_->setGeometry(300, 4, 68, 26);
    addApplication_->setCursor(Qt::PointingHandCursor);
    connect(addApplication_, &QPushButton::clicked, this, &SetingWindow::PickApplication);
  }
  return page;
}

void SetingWindow::PickApplication() {
  // One pick at a time: picking_ takes the seam's answer, which is false when no pick started. The
  // ended callback clears it and reloads both lists so the picked application appears.
  if (picking_) return;
  picking_ = parts_.seams.pickApplication([this] {
    picking_ = false;
    lists_->Fill();
  });
}

void SetingWindow::CancelPick() {
  // cancelPick is called only while a pick is under way, so closing without one calls no seam.
  if (!picking_) return;
  picking_ = false;
  if (parts_.seams.cancelPick) parts_.seams.cancelPick();
}

SwitchButton* SetingWindow::AddSwitch(QWidget* page, Switch which, QPoint labelAt) {
  // which indexes both kSwitches and switches_, so every Switch value has one row in each.
  const SwitchInfo& info = kSwitches[which];
  Label(QString::fromUtf8(info.label), page, QRect(labelAt, QSize(70, 20)));
  auto* button = new SwitchButton(page);
  button->move(labelAt + QPoint(kSwitchOffset, 0));
  button->setAccessibleName(QString::fromUtf8(info.label));
  // Reads the atomic flag and checks the button before toggled is connected, so building the page
  // writes nothing back.
  button->setChecked(parts_.switches.*info.member);
  switches_[which] = button;
  connect(button, &SwitchButton::toggled, this, [this, which](bool on) { Toggled(which, on); });
  ShowHints(button, info.hintOn, info.hintOff);
  return button;
}

void SetingWindow::Toggled(Switch which, bool on) {
  // Every switch writes its flag; only docking, post-action and selection matching have further
  // effects here.
  parts_.switches.*kSwitches[which].member = on;
  switch (which) {
    case kDocking:
      ShowDocking(on);
      if (parts_.seams.dockingSwitched) parts_.seams.dockingSwitched(on);
      break;
    case kPostAction:
      // Post-action off hides the application list and its hint together.
      applicationList_->setVisible(on);
      applicationHint_->setVisible(on);
      break;
    case kSelectionMatching:
      if (parts_.seams.selectionMatchingSwitched) parts_.seams.selectionMatchingSwitched(on);
      break;
    case kDragInput:
    case kDoubleClickInput:
      break;
  }
}

void SetingWindow::ShowDocking(bool shown) {
  dockingDescription_->setVisible(shown);
  dockingList_->setVisible(shown);
}

void SetingWindow::ShowPage(int page) {
  // Out-of-range pages, such as -1 from currentRowChanged when the list has no current row, are
  // ignored.
  if (page < 0 || page >= pages_->count()) return;
  // Only the old and new items are recoloured, with current_ still holding the old page; e.g.
  // going from page 0 to page 2 turns item 0 black and gives item 2 the palette's first colour.
  navigation_->item(current_)->setForeground(Qt::black);
  navigation_->item(page)->setForeground(skin::Argb(Palette::Standard()[0]));
  current_ = page;
  {
    // Blocked because this method is also the slot of currentRowChanged; without the blocker, a
    // call from code would re-enter it.
    const QSignalBlocker quiet(navigation_);
    navigation_->setCurrentRow(page);
  }
  pages_->setCurrentIndex(page);
  // These run on each call, so reaching the data page or the version page again repeats its work.
  if (page == kDataPage) data_->Shown();
  if (page == kAboutPage && parts_.seams.startUpdateCheck) parts_.seams.startUpdateCheck();
}

void SetingWindow::Capture(int virtualKey, int modifiers) {
  // An armed hotkey row takes the key before anything else, on any page.
  if (hotkeyRow_->Armed()) {
    hotkeyRow_->Capture(virtualKey, modifiers);
    return;
  }
  // Post-action keys are recorded only on the applications page.
  if (current_ != kApplicationsPage) return;
  const std::string descriptor = DescribeKey(virtualKey, modifiers);
  if (armed_) {
    lists_->RecordCmd(descriptor);
  } else if (parts_.switches.postAction) {
    parts_.shell.ShowToast(notice::kError, "点击选择的应用，再按键盘设置", 0);
  }
}

void SetingWindow::closeEvent(QCloseEvent* event) {
  // An empty mayClose seam always allows closing; a false answer ignores the event, so the window
  // stays open and is not deleted.
  if (parts_.seams.mayClose && !parts_.seams.mayClose()) {
    event->ignore();
    return;
  }
  SkinnedWindow::closeEvent(event);
}

void SetingWindow::keyPressEvent(QKeyEvent* event) {
  // Escape ends a pick, and is not recorded as anyone's post-action then.
  if (picking_ && event->key() == Qt::Key_Escape) {
    CancelPick();
    return;
  }
  // Keys no control used.
  if (event->key() == Qt::Key_Escape) {
    close();
    return;
  }
  // VirtualKeyOf and ModifierStateOf turn the Qt event into the values Capture takes.
  Capture(VirtualKeyOf(*event), ModifierStateOf(*event));
}

bool SetingWindow::eventFilter(QObject* watched, QEvent* event) {
  // Only the application list is filtered; events for other objects go to the base filter.
  if (watched != applicationList_) return SkinnedWindow::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::FocusIn: {
      // A click arms the list at once; coming by Tab leaves the keys to move between rows
      // until Enter or Space.
      const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
      // TargetAppLists focuses the list with MouseFocusReason on a press, so a click arrives
      // armed; Tab and Backtab arrive unarmed.
      armed_ = reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason;
      break;
    }
    case QEvent::FocusOut:
      // Losing focus always disarms, so a key typed elsewhere is never recorded.
      armed_ = false;
      break;
    case QEvent::KeyPress: {
      const auto* key = static_cast<QKeyEvent*>(event);
      // A pick under way takes Escape first: the agent is leaving the pick, not a capture.
      if (picking_ && key->key() == Qt::Key_Escape) {
        CancelPick();
        return true;
      }
      if (armed_) {
        // Escape ends the capture; it is never recorded.
        if (key->key() == Qt::Key_Escape) {
          armed_ = false;
        } else {
          // Every other key is recorded, also those the list would use (arrows, Tab).
          Capture(VirtualKeyOf(*key), ModifierStateOf(*key));
        }
        // Returning true keeps the list from acting on the key, so arrows and Tab move neither the
        // selection nor the focus while it is armed.
        return true;
      }
      if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ||
          key->key() == Qt::Key_Space) {
        // Enter or Space arms a list reached by keyboard, and is consumed so it is not recorded as
        // a post-action.
        armed_ = true;
        return true;
      }
      // Unarmed, other keys fall through to the list's normal handling, such as moving between
      // rows.
      break;
    }
    default:
      break;
  }
  return SkinnedWindow::eventFilter(watched, event);
}

}  // namespace velquo
