#include "ui/main_window/library_watch.h"

#include <QFileInfo>

namespace velquo {

LibraryWatch::LibraryWatch(const QString& file,
                           std::function<std::optional<bool>()> changedElsewhere,
                           std::function<void()> reload, QObject* parent)
    : QObject(parent),
      file_(file),
      changedElsewhere_(std::move(changedElsewhere)),
      reload_(std::move(reload)) {
  settle_.setSingleShot(true);
  settle_.setInterval(kSettleMs);
  connect(&settle_, &QTimer::timeout, this, [this] {
    const std::optional<bool> changed = changedElsewhere_();
    if (!changed) {
      settle_.start();
    } else if (*changed) {
      reload_();
    }
  });
  // The folder too: it sees the file come back when it was replaced (and the watch on it lost).
  watcher_.addPath(QFileInfo(file_).absolutePath());
  watcher_.addPath(file_);
  connect(&watcher_, &QFileSystemWatcher::fileChanged, this, &LibraryWatch::Changed);
  connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, &LibraryWatch::Changed);
}

void LibraryWatch::Changed() {
  if (!watcher_.files().contains(file_)) watcher_.addPath(file_);
  settle_.start();
}

}  // namespace velquo
