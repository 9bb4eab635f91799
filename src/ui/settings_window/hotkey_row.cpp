/*
 * Builds the keyboard-search settings row: a switch whose toggles and hover toasts go to the
 * settings seams and the shell, and a cell showing the current hotkey. Focus on the cell arms it.
 * Capture turns a pressed combination into a descriptor and shows it only when the hotkey seam
 * accepts it.
 */
#include "ui/settings_window/hotkey_row.h"

#include <QEvent>
#include <QLabel>

#include "delivery/keys.h"
#include "platform/shell.h"
#include "ui/toolkit/switch_button.h"

namespace velquo {
namespace {

constexpr char kHintOn[] = "快捷搜索已开启\r\n点击右侧后按下新的快捷键可更改";
constexpr char kHintOff[] = "开启后按快捷键打开搜索框，输入关键词或拼音首字母，回车输入";

}  // namespace

HotkeyRow::HotkeyRow(SettingsParts& parts, QWidget* parent) : QWidget(parent), parts_(parts) {
  resize(368, 26);
  auto* label = new QLabel(QStringLiteral("快捷搜索"), this);
  label->setGeometry(0, 3, 70, 20);
  switch_ = new SwitchButton(this);
  switch_->move(74, 3);
  // A missing seam leaves the switch off, as a missing combo seam leaves the cell empty.
  switch_->setChecked(parts_.seams.hotkeyEnabled && parts_.seams.hotkeyEnabled());
  cell_ = new QLabel(this);
  cell_->setObjectName(QStringLiteral("快捷键"));
  cell_->setGeometry(130, 0, 238, 26);
  cell_->setFocusPolicy(Qt::ClickFocus);
  cell_->setStyleSheet(QStringLiteral("border: 1px solid #dcdfe6; padding-left: 6px;"));
  cell_->setText(QString::fromStdString(parts_.seams.hotkeyCombo ? parts_.seams.hotkeyCombo() : ""));
  cell_->installEventFilter(this);
  connect(switch_, &SwitchButton::toggled, this, [this](bool on) {
    if (parts_.seams.hotkeySwitched) parts_.seams.hotkeySwitched(on);
  });
  connect(switch_, &SwitchButton::entered, this, [this] {
    if (switch_->isChecked()) {
      parts_.shell.ShowToast(notice::kWarning, kHintOn, 0);
    } else {
      parts_.shell.ShowToast(notice::kSuccess, kHintOff, 0);
    }
  });
  connect(switch_, &SwitchButton::left, this, [this] { parts_.shell.CloseToast(); });
}

void HotkeyRow::Capture(int virtualKey, int modifiers) {
  const std::string descriptor = DescribeKey(virtualKey, modifiers);
  // A key alone would be taken from every application the agent types into.
  if (modifiers == 0 || descriptor.empty() || descriptor == kNoPostAction) return;
  if (parts_.seams.hotkeyChosen && parts_.seams.hotkeyChosen(descriptor)) {
    cell_->setText(QString::fromStdString(descriptor));
  }
}

bool HotkeyRow::eventFilter(QObject* watched, QEvent* event) {
  // The cell takes focus only on a click, which arms it; losing focus disarms it, and the event is
  // still passed on.
  if (watched == cell_ && event->type() == QEvent::FocusIn) armed_ = true;
  if (watched == cell_ && event->type() == QEvent::FocusOut) armed_ = false;
  return QWidget::eventFilter(watched, event);
}

}  // namespace velquo
