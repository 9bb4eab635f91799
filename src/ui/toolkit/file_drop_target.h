#pragma once

#include <QObject>
#include <QString>

class QWidget;

namespace velquo {

// Makes a control accept files dropped from a file manager and reports their local paths as
// one text, separated by "\r\n" (the form the attachment rules read).
class FileDropTarget : public QObject {
  Q_OBJECT
 public:
  explicit FileDropTarget(QWidget* control);

 signals:
  void filesDropped(const QString& paths);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace velquo
