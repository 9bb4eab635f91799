#include "platform/qt/qt_clipboard.h"

#include <qguiapplication_platform.h>

#include <QAbstractNativeEventFilter>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QThread>
#include <QUrl>
#include <thread>

#include "platform/x11/primary_selection.h"
#include "platform/x11/selection_refusal.h"
#include "platform/x11/xcb_round_trip.h"

namespace velquo {

struct QtClipboard::FetchState {
  std::mutex mutex;
  std::condition_variable fetched;
  std::uint64_t generation = 0;  // of the content set last
  std::uint64_t fetches = 0;     // of that content
  bool selfReading = false;      // our own reads are no fetch
  QStringList offered;           // the formats of that content

  // Whether a request for X selection target `target` asks for a format we offer; Qt
  // answers the plain-text targets from "text/plain".
  bool Offers(std::string_view target) {
    static const QStringList kTextTargets = {"UTF8_STRING", "STRING", "TEXT", "COMPOUND_TEXT"};
    const QString name = QString::fromUtf8(target.data(), static_cast<qsizetype>(target.size()));
    std::lock_guard lock(mutex);
    if (kTextTargets.contains(name)) return offered.contains(QStringLiteral("text/plain"));
    return offered.contains(name);
  }

  bool SelfReading() {
    std::lock_guard lock(mutex);
    return selfReading;
  }
  void Note(std::uint64_t of) {
    {
      std::lock_guard lock(mutex);
      if (of != generation) return;
      ++fetches;
    }
    fetched.notify_all();
  }
};

namespace {

// Qt asks the content for its data while it answers another application's request for a
// format we offer (a format we do not offer Qt refuses without asking). Its answer is written
// to the X connection after that, so the fetch counts only once a round trip on Qt's own
// connection has seen it reach the X server: a key sent after that cannot overtake it.
class NotingMimeData : public QMimeData {
 public:
  NotingMimeData(std::shared_ptr<QtClipboard::FetchState> state, std::uint64_t generation)
      : state_(std::move(state)), generation_(generation) {}

 protected:
  QVariant retrieveData(const QString& mimeType, QMetaType type) const override {
    if (formats().contains(mimeType) && !state_->SelfReading()) {
      // Queued: it runs once Qt has finished answering this request.
      QMetaObject::invokeMethod(
          qApp,
          [state = state_, generation = generation_] {
            auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
            if (x11 && x11->connection()) XcbRoundTrip(x11->connection());
            state->Note(generation);
          },
          Qt::QueuedConnection);
    }
    return QMimeData::retrieveData(mimeType, type);
  }

 private:
  std::shared_ptr<QtClipboard::FetchState> state_;
  std::uint64_t generation_;
};

// Qt answers a request for a target we never offered with empty data, which a client asking
// blind (as GTK clients ask for pictures before text) may take for the paste: such requests
// are refused before Qt sees them.
class RefusingFilter : public QAbstractNativeEventFilter {
 public:
  RefusingFilter(std::shared_ptr<QtClipboard::FetchState> state, xcb_connection_t* connection)
      : state_(std::move(state)), connection_(connection) {}

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    return RefuseUnofferedRequest(
        connection_, message, [this](std::string_view target) { return state_->Offers(target); });
  }

 private:
  std::shared_ptr<QtClipboard::FetchState> state_;
  xcb_connection_t* connection_;
};

// Longer selections are no search word.
constexpr std::size_t kMaxSelectionBytes = 1 << 20;

QByteArray Bytes(const std::string& s) {
  return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

}  // namespace

QtClipboard::QtClipboard() : fetch_(std::make_shared<FetchState>()) {
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  if (x11 && x11->connection()) {
    refusals_ = std::make_unique<RefusingFilter>(fetch_, x11->connection());
    qApp->installNativeEventFilter(refusals_.get());
  }
  connection_ = QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, &context_,
                                 [this] { Changed(); });
  selectionConnection_ =
      QObject::connect(QGuiApplication::clipboard(), &QClipboard::selectionChanged, &context_,
                       [this] { SelectionChanged(); });
}

QtClipboard::~QtClipboard() {
  if (refusals_) qApp->removeNativeEventFilter(refusals_.get());
  QObject::disconnect(connection_);
  QObject::disconnect(selectionConnection_);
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
  const bool owned = RunOnUi([&] {
    std::uint64_t generation;
    {
      std::lock_guard lock(fetch_->mutex);
      generation = ++fetch_->generation;
      fetch_->fetches = 0;
    }
    auto* data = new NotingMimeData(fetch_, generation);
    if (content.text) {
      data->setText(QString::fromStdString(*content.text));
      data->setData(QStringLiteral("text/plain;charset=utf-8"), Bytes(*content.text));
    }
    if (content.html) data->setData(QStringLiteral("text/html"), Bytes(*content.html));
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
    {
      std::lock_guard lock(fetch_->mutex);
      fetch_->offered = data->formats();
    }
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setMimeData(data);
    return clipboard->ownsClipboard();
  });
  // X stamps the ownership with the millisecond of the last event Qt saw, and Qt takes a later
  // owner with the same stamp for an older one: it neither counts nor reports it. A program
  // copying on a key we send at once would go unseen, so the key has to come a millisecond on.
  std::this_thread::sleep_for(std::chrono::milliseconds(2));
  return owned;
}

template <typename F>
auto QtClipboard::ReadOwn(F read) {
  return RunOnUi([&] {
    {
      std::lock_guard lock(fetch_->mutex);
      fetch_->selfReading = true;
    }
    auto result = read(QGuiApplication::clipboard()->mimeData());
    std::lock_guard lock(fetch_->mutex);
    fetch_->selfReading = false;
    return result;
  });
}

std::optional<std::string> QtClipboard::Text() {
  return ReadOwn([](const QMimeData* data) -> std::optional<std::string> {
    if (data && data->hasText()) return data->text().toStdString();
    return std::nullopt;
  });
}

std::optional<std::string> QtClipboard::Format(const std::string& name) {
  const QString format = QString::fromStdString(name);
  return ReadOwn([&](const QMimeData* data) -> std::optional<std::string> {
    if (data && data->hasFormat(format)) return data->data(format).toStdString();
    return std::nullopt;
  });
}

ClipboardContent QtClipboard::Snapshot() {
  return ReadOwn([](const QMimeData* data) {
    ClipboardContent content;
    if (!data) return content;
    for (const QString& format : data->formats()) {
      // Qt's own stand-ins for image targets and the selection protocol's own targets are no
      // content of their own.
      static const QStringList kNotContent = {"TARGETS",      "MULTIPLE", "TIMESTAMP",
                                              "SAVE_TARGETS", "DELETE",   "INCR"};
      if (format.startsWith(QLatin1String("application/x-qt-")) || kNotContent.contains(format)) {
        continue;
      }
      content.formats.emplace_back(format.toStdString(), data->data(format).toStdString());
    }
    return content;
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

void QtClipboard::SelectionChanged() {
  {
    std::lock_guard lock(mutex_);
    ++selectionChanges_;
  }
  changed_.notify_all();
}

bool QtClipboard::WaitForChange(std::uint64_t since, std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  // The change is announced on the UI thread: waiting there would only stall it.
  if (OnUiThread()) return changes_ != since;
  return changed_.wait_for(lock, timeout, [&] { return changes_ != since; });
}

std::uint64_t QtClipboard::FetchCount() {
  std::lock_guard lock(fetch_->mutex);
  return fetch_->fetches;
}

bool QtClipboard::WaitForFetch(std::uint64_t since, std::chrono::milliseconds timeout) {
  std::unique_lock lock(fetch_->mutex);
  auto done = [&] { return fetch_->fetches > since; };
  // The fetch is answered and counted on the UI thread: waiting there would only stall it.
  if (OnUiThread()) return done();
  return fetch_->fetched.wait_for(lock, timeout, done);
}

std::uint64_t QtClipboard::SelectionChangeCount() {
  std::lock_guard lock(mutex_);
  return selectionChanges_;
}

bool QtClipboard::WaitForSelectionChange(std::uint64_t since, std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  // The change is announced on the UI thread: waiting there would only stall it.
  if (OnUiThread()) return selectionChanges_ != since;
  return changed_.wait_for(lock, timeout, [&] { return selectionChanges_ != since; });
}

std::optional<std::string> QtClipboard::SelectionText(std::chrono::milliseconds timeout) {
  // Asked on a connection of its own: Qt's would wait seconds for an owner that never
  // answers, on the UI thread.
  return ReadPrimaryText(timeout, kMaxSelectionBytes);
}

}  // namespace velquo
