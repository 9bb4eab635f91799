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
  // The folder too: it sees a file come back when it was replaced (and the watch on it lost),
  // and a write-ahead log appear.
  watcher_.addPath(QFileInfo(file_).absolutePath());
  WatchFiles();
  connect(&watcher_, &QFileSystemWatcher::fileChanged, this, &LibraryWatch::Changed);
  connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, &LibraryWatch::Changed);
}

void LibraryWatch::WatchFiles() {
  // A library with a write-ahead log takes its commits there; the file itself changes only
  // when the log is folded back.
  for (const QString& file : {file_, file_ + QStringLiteral("-wal")}) {
    if (!watcher_.files().contains(file) && QFileInfo::exists(file)) watcher_.addPath(file);
  }
}

void LibraryWatch::Changed() {
  WatchFiles();
  settle_.start();
}

}  // namespace velquo
