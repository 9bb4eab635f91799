#pragma once

#include <QObject>

class QWidget;

namespace velquo {

// Pointer enter and leave of any control (labels, edit boxes, combo boxes, tabs, pictures),
// for hover hints. Lives as long as the control it watches.
class HoverSignals : public QObject {
  Q_OBJECT
 public:
  explicit HoverSignals(QWidget* control);

 signals:
  void entered();
  void left();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace velquo
