/*
 * Turns a control into a drop target for local files. An event filter on the control accepts drags
 * that carry at least one local file URL, and on drop it emits those paths joined by CRLF.
 */
#include "ui/toolkit/file_drop_target.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace velquo {

namespace {

QStringList LocalPaths(const QMimeData* data) {
  QStringList paths;
  if (!data || !data->hasUrls()) return paths;
  for (const QUrl& url : data->urls()) {
    if (url.isLocalFile()) paths << url.toLocalFile();
  }
  return paths;
}

}  // namespace

FileDropTarget::FileDropTarget(QWidget* control) : QObject(control) {
  control->setAcceptDrops(true);
  control->installEventFilter(this);
}

bool FileDropTarget::eventFilter(QObject*, QEvent* event) {
  switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      auto* drag = static_cast<QDropEvent*>(event);
      // Drags with no local file are handed back to the control by returning false. DragEnter and
      // DragMove events are both QDropEvent subclasses, so the cast holds.
      if (LocalPaths(drag->mimeData()).isEmpty()) return false;
      drag->acceptProposedAction();
      return true;
    }
    case QEvent::Drop: {
      auto* drop = static_cast<QDropEvent*>(event);
      const QStringList paths = LocalPaths(drop->mimeData());
      if (paths.isEmpty()) return false;
      drop->acceptProposedAction();
      emit filesDropped(paths.join(QLatin1String("\r\n")));
      return true;
    }
    default:
      return false;
  }
}

}  // namespace velquo
