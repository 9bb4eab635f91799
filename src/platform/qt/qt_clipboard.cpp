#include "platform/qt/qt_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QThread>
#include <QUrl>

namespace velquo {

struct QtClipboard::FetchState {
  std::mutex mutex;
  std::condition_variable fetched;
  std::uint64_t generation = 0;  // of the content set last
  std::uint64_t fetchedGeneration = 0;
  bool selfReading = false;  // our own reads are no fetch

  void Note(std::uint64_t of) {
    {
      std::lock_guard lock(mutex);
      if (selfReading || of <= fetchedGeneration) return;
      fetchedGeneration = of;
    }
    fetched.notify_all();
  }
};

namespace {

// Qt asks the content for its data when another application requests a format; that is the
// moment the paste has been taken.
class NotingMimeData : public QMimeData {
 public:
  NotingMimeData(std::shared_ptr<QtClipboard::FetchState> state, std::uint64_t generation)
      : state_(std::move(state)), generation_(generation) {}

 protected:
  QVariant retrieveData(const QString& mimeType, QMetaType type) const override {
    state_->Note(generation_);
    return QMimeData::retrieveData(mimeType, type);
  }

 private:
  std::shared_ptr<QtClipboard::FetchState> state_;
  std::uint64_t generation_;
};

QByteArray Bytes(const std::string& s) {
  return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

}  // namespace

QtClipboard::QtClipboard() : fetch_(std::make_shared<FetchState>()) {
  connection_ = QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, &context_,
                                 [this] { Changed(); });
}

QtClipboard::~QtClipboard() {
  QObject::disconnect(connection_);
}

bool QtClipboard::OnUiThread() const {
  return QThread::currentThread() == context_.thread();
}

template <typename F>
auto QtClipboard::RunOnUi(F task) -> decltype(task()) {
  if (OnUiThread()) return task();
  decltype(task()) result{};
  QMetaObject::invokeMethod(
      &context_, [&] { result = task(); }, Qt::BlockingQueuedConnection);
  return result;
}

bool QtClipboard::Set(const ClipboardContent& content) {
  return RunOnUi([&] {
    std::uint64_t generation;
    {
      std::lock_guard lock(fetch_->mutex);
      generation = ++fetch_->generation;
    }
    auto* data = new NotingMimeData(fetch_, generation);
    if (content.text) {
      data->setText(QString::fromStdString(*content.text));
      data->setData(QStringLiteral("text/plain;charset=utf-8"), Bytes(*content.text));
    }
    if (!content.files.empty()) {
      QList<QUrl> urls;
      QByteArray copied = "copy";
      for (const std::string& file : content.files) {
        urls << QUrl::fromLocalFile(QString::fromStdString(file));
        copied += '\n' + urls.back().toEncoded();
      }
      data->setUrls(urls);
      data->setData(QStringLiteral("x-special/gnome-copied-files"), copied);
    }
    for (const auto& [name, bytes] : content.formats) {
      data->setData(QString::fromStdString(name), Bytes(bytes));
    }
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setMimeData(data);
    return clipboard->ownsClipboard();
  });
}

std::optional<std::string> QtClipboard::Text() {
  return RunOnUi([&]() -> std::optional<std::string> {
    {
      std::lock_guard lock(fetch_->mutex);
      fetch_->selfReading = true;
    }
    std::optional<std::string> text;
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (data && data->hasText()) text = data->text().toStdString();
    std::lock_guard lock(fetch_->mutex);
    fetch_->selfReading = false;
    return text;
  });
}

std::optional<std::string> QtClipboard::Format(const std::string& name) {
  return RunOnUi([&]() -> std::optional<std::string> {
    {
      std::lock_guard lock(fetch_->mutex);
      fetch_->selfReading = true;
    }
    std::optional<std::string> bytes;
    QString format = QString::fromStdString(name);
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (data && data->hasFormat(format)) bytes = data->data(format).toStdString();
    std::lock_guard lock(fetch_->mutex);
    fetch_->selfReading = false;
    return bytes;
  });
}

bool QtClipboard::HasFormat(const std::string& name) {
  return RunOnUi([&] {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasFormat(QString::fromStdString(name));
  });
}

std::uint64_t QtClipboard::ChangeCount() {
  std::lock_guard lock(mutex_);
  return changes_;
}

int QtClipboard::WatchChanges(std::function<void()> callback) {
  std::lock_guard lock(mutex_);
  watchers_.emplace(nextWatcher_, std::move(callback));
  return nextWatcher_++;
}

void QtClipboard::UnwatchChanges(int id) {
  std::lock_guard lock(mutex_);
  watchers_.erase(id);
}

void QtClipboard::Changed() {
  std::vector<std::function<void()>> watchers;
  {
    std::lock_guard lock(mutex_);
    ++changes_;
    for (const auto& [id, watcher] : watchers_) watchers.push_back(watcher);
  }
  changed_.notify_all();
  for (const auto& watcher : watchers) watcher();
}

bool QtClipboard::WaitForChange(std::uint64_t since, std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  // The change is announced on the UI thread: waiting there would only stall it.
  if (OnUiThread()) return changes_ != since;
  return changed_.wait_for(lock, timeout, [&] { return changes_ != since; });
}

bool QtClipboard::WaitUntilFetched(std::chrono::milliseconds timeout) {
  std::unique_lock lock(fetch_->mutex);
  auto done = [&] {
    return fetch_->generation != 0 && fetch_->fetchedGeneration >= fetch_->generation;
  };
  if (OnUiThread()) return done();
  return fetch_->fetched.wait_for(lock, timeout, done);
}

}  // namespace velquo
