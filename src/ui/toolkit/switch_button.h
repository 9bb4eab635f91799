#pragma once

#include <QAbstractButton>

namespace velquo {

// An on/off switch: a rounded track with a knob. Reports state changes (toggled) and the
// pointer entering and leaving, for the hints that describe each switch.
class SwitchButton : public QAbstractButton {
  Q_OBJECT
 public:
  explicit SwitchButton(QWidget* parent = nullptr);
  QSize sizeHint() const override { return {40, 20}; }

 signals:
  void entered();
  void left();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
};

}  // namespace velquo
