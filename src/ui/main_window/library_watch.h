#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <optional>

namespace velquo {

// Follows changes another program makes to the library file while the windows show it (an
// import from the command line, say). The file, its write-ahead log and their folder are
// watched; a burst of changes ends in one check, and only a change from elsewhere reloads (our
// own writes refill what they change themselves).
class LibraryWatch : public QObject {
  Q_OBJECT
 public:
  static constexpr int kSettleMs = 150;

  // `changedElsewhere` tells whether the change came from another program, or nothing when it
  // cannot tell yet (asked again a moment later); `reload` refreshes what the windows show.
  LibraryWatch(const QString& file, std::function<std::optional<bool>()> changedElsewhere,
               std::function<void()> reload, QObject* parent = nullptr);

 private:
  void WatchFiles();
  void Changed();

  QString file_;
  std::function<std::optional<bool>()> changedElsewhere_;
  std::function<void()> reload_;
  QFileSystemWatcher watcher_;
  QTimer settle_;
};

}  // namespace velquo
