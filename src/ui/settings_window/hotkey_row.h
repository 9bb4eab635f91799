#pragma once

#include <QWidget>

#include "ui/settings_window/settings_parts.h"

class QLabel;

namespace velquo {

class SwitchButton;

// The keyboard-search row of the switches page: its switch, and a cell that records the
// hotkey pressed while it has the focus, as the application list records post-actions.
class HotkeyRow : public QWidget {
  Q_OBJECT
 public:
  HotkeyRow(SettingsParts& parts, QWidget* parent);

  // Whether key presses go to the cell now.
  bool Armed() const { return armed_; }
  // A key press while armed: a combination with a modifier becomes the hotkey, when no other
  // program holds it.
  void Capture(int virtualKey, int modifiers);

  SwitchButton* Switch() const { return switch_; }
  QLabel* Cell() const { return cell_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  SettingsParts& parts_;
  SwitchButton* switch_ = nullptr;
  QLabel* cell_ = nullptr;
  bool armed_ = false;
};

}  // namespace velquo
