/*
 * Implements the shell interface with Qt, routing every call to the thread that owns context_.
 * Post runs the task at once when already on that thread, and otherwise queues it without waiting.
 * RunAndWait blocks until the task has run, so results can be passed back through locals captured
 * by reference. Each task checks the main and match window pointers before use. The toast belongs
 * to this object and is deleted in the destructor.
 */
#include "ui/qt_shell.h"

#include <QApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <QUrl>
#include <QWidget>

#include "ui/main_window/main_window.h"
#include "ui/main_window/phrase_cards.h"
#include "ui/match_window/match_window.h"
#include "ui/notices/input_dialog.h"
#include "ui/notices/message_dialog.h"
#include "ui/notices/toast.h"
#include "ui/toolkit/file_dialogs.h"
#include "ui/toolkit/screen_pixels.h"

namespace velquo {
namespace {

// Opens `url` with the desktop's handler (xdg-open), whose complaints about a desktop it does
// not know are its own business, not lines on the agent's terminal.
void OpenQuietly(const QUrl& url) {
  // The opener's output goes to the null device; if it cannot be started, QDesktopServices opens
  // the address instead.
  QProcess opener;
  opener.setProgram(QStringLiteral("xdg-open"));
  opener.setArguments({url.toString(QUrl::FullyEncoded)});
  opener.setStandardOutputFile(QProcess::nullDevice());
  opener.setStandardErrorFile(QProcess::nullDevice());
  if (!opener.startDetached()) QDesktopServices::openUrl(url);
}

}  // namespace

QtShell::QtShell() : toast_(new Toast) {}

QtShell::~QtShell() {
  delete toast_;
}

void QtShell::SetMainWindow(velquo::MainWindow* window) {
  mainWindow_ = window;
}

void QtShell::SetMatchWindow(velquo::MatchWindow* window) {
  matchWindow_ = window;
}

void QtShell::Post(std::function<void()> task) {
  // On the owning thread the task runs inline; a blocking queued call to one's own thread would
  // deadlock, which is why RunAndWait does the same check.
  if (QThread::currentThread() == context_.thread()) {
    task();
  } else {
    QMetaObject::invokeMethod(&context_, std::move(task), Qt::QueuedConnection);
  }
}

void QtShell::RunAndWait(std::function<void()> task) {
  if (QThread::currentThread() == context_.thread()) {
    task();
  } else {
    QMetaObject::invokeMethod(&context_, std::move(task), Qt::BlockingQueuedConnection);
  }
}

QWidget* QtShell::OwnerOf(WindowId owner) const {
  // An id of 0, or one that matches no widget of ours, falls back to the main window, which may
  // itself be null.
  if (owner != 0) {
    if (QWidget* widget = QWidget::find(static_cast<WId>(owner))) return widget->window();
  }
  return mainWindow_.data();
}

void QtShell::ShowToast(std::string_view kind, std::string_view text, int size) {
  // The kind and the text are copied into strings because the caller's string_views need not
  // outlive the queued task.
  Post([this, kind = std::string(kind), text = std::string(text), size] {
    const QPoint pointer = QCursor::pos();
    // The pointer is read when the task runs. HintedArea gives the control under it, which the
    // toast then avoids covering.
    toast_->ShowNotice(kind, QString::fromStdString(text), size, pointer, HintedArea(pointer));
  });
}

void QtShell::CloseToast() {
  Post([this] { toast_->CloseNotice(); });
}

int QtShell::AskMessage(const MessageRequest& request) {
  int answer = -1;
  // Capturing answer by reference works because RunAndWait returns only after the lambda has run.
  RunAndWait([&] { answer = MessageDialog::Ask(request, OwnerOf(request.owner)); });
  return answer;
}

InputAnswer QtShell::AskInput(const InputRequest& request) {
  InputAnswer answer;
  RunAndWait([&] { answer = InputDialog::Ask(request, OwnerOf(request.owner)); });
  return answer;
}

std::string QtShell::AskOpenFile(const FileDialogRequest& request) {
  std::string path;
  // File dialogs are always owned by the main window, whatever owner the request carries.
  RunAndWait([&] { path = AskOpenFileName(mainWindow_.data(), request).toStdString(); });
  return path;
}

std::string QtShell::AskSaveFile(const FileDialogRequest& request) {
  std::string path;
  RunAndWait([&] { path = AskSaveFileName(mainWindow_.data(), request).toStdString(); });
  return path;
}

void QtShell::ShowInFolder(const std::string& path) {
  Post([path = QString::fromStdString(path), this] {
    const QString folder = QFileInfo(path).absolutePath();
    // The file manager selects the item when it offers ShowItems over D-Bus; otherwise the
    // folder is opened. No shell is involved either way.
    auto* process = new QProcess(&context_);
    QObject::connect(process, &QProcess::finished, process, [process, folder](int code) {
      // A non-zero exit, for example when no file manager offers the service, falls back to
      // opening the folder itself.
      if (code != 0) OpenQuietly(QUrl::fromLocalFile(folder));
      process->deleteLater();
    });
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [process, folder](QProcess::ProcessError error) {
                       // Only a failure to start is handled here; in that case Qt emits no
                       // finished signal, so this is the only cleanup.
                       if (error != QProcess::FailedToStart) return;
                       OpenQuietly(QUrl::fromLocalFile(folder));
                       process->deleteLater();
                     });
    process->start(
        QStringLiteral("dbus-send"),
        {QStringLiteral("--session"), QStringLiteral("--print-reply"),
         QStringLiteral("--dest=org.freedesktop.FileManager1"),
         QStringLiteral("--type=method_call"), QStringLiteral("/org/freedesktop/FileManager1"),
         QStringLiteral("org.freedesktop.FileManager1.ShowItems"),
         QStringLiteral("array:string:") + QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded),
         QStringLiteral("string:")});
  });
}

bool QtShell::OpenAddress(const std::string& url) {
  const QUrl address(QString::fromStdString(url), QUrl::StrictMode);
  const QString scheme = address.scheme().toLower();
  if (!address.isValid() || address.host().isEmpty() ||
      (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
    return false;
  }
  Post([address] { OpenQuietly(address); });
  return true;
}

std::vector<WindowId> QtShell::OwnWindows() {
  std::vector<WindowId> windows;
  RunAndWait([&] {
    // Every one, shown or not: the floating button and the notices too, which are no
    // skinned windows, and a hidden window that a click may still reach.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      // Widgets without a native window have id 0 and are skipped.
      if (WId id = widget->internalWinId()) windows.push_back(static_cast<WindowId>(id));
    }
  });
  return windows;
}

namespace {

WindowId IdOf(QWidget* window) {
  // A null window maps to id 0.
  return window ? static_cast<WindowId>(window->internalWinId()) : 0;
}

}  // namespace

std::vector<Rect> QtShell::ScreenAreas() {
  std::vector<Rect> areas;
  RunAndWait([&] { areas = screen_pixels::AvailableAreas(); });
  return areas;
}

WindowId QtShell::MainWindow() {
  WindowId id = 0;
  RunAndWait([&] { id = IdOf(mainWindow_); });
  return id;
}

Rect QtShell::MainWindowRect() {
  Rect rect;
  RunAndWait([&] {
    // The logical geometry is converted to screen pixels; without a main window the default Rect
    // is returned.
    if (mainWindow_) rect = screen_pixels::FromLogical(mainWindow_->geometry());
  });
  return rect;
}

void QtShell::SetMainWindowRect(const Rect& rect) {
  Post([this, rect] {
    if (mainWindow_) mainWindow_->setGeometry(screen_pixels::ToLogical(rect));
  });
}

bool QtShell::MainWindowVisible() {
  bool visible = false;
  RunAndWait([&] { visible = mainWindow_ && mainWindow_->isVisible(); });
  return visible;
}

void QtShell::SetMainWindowVisible(bool visible) {
  Post([this, visible] {
    if (mainWindow_) mainWindow_->setVisible(visible);
  });
}

Point QtShell::PhraseListOrigin() {
  Point origin;
  RunAndWait([&] {
    if (!mainWindow_) return;
    // The card list's top-left in screen pixels; without a main window the default Point is
    // returned.
    origin = screen_pixels::FromLogical(mainWindow_->Cards()->mapToGlobal(QPoint(0, 0)));
  });
  return origin;
}

void QtShell::SetPhraseListMoveCursor(bool move) {
  Post([this, move] {
    if (!mainWindow_) return;
    QWidget* viewport = mainWindow_->Cards()->viewport();
    if (move) {
      // The move cursor is set on the viewport, where the cards are drawn, and removed again with
      // unsetCursor.
      viewport->setCursor(Qt::SizeAllCursor);
    } else {
      viewport->unsetCursor();
    }
  });
}

void QtShell::ShowDragCard(const DragCard& card) {
  Post([this, card] {
    if (mainWindow_) mainWindow_->ShowDragCard(card);
  });
}

void QtShell::RestoreFromDragCard(const Rect& saved) {
  Post([this, saved] {
    if (mainWindow_) mainWindow_->RestoreFromDragCard(screen_pixels::ToLogical(saved));
  });
}

WindowId QtShell::MatchWindow() {
  WindowId id = 0;
  RunAndWait([&] { id = IdOf(matchWindow_); });
  return id;
}

void QtShell::HideMatchWindow() {
  Post([this] {
    // Hiding keeps the window for the next ShowResults; CloseMatchWindow closes it instead.
    if (matchWindow_) matchWindow_->hide();
  });
}

void QtShell::CloseMatchWindow() {
  Post([this] {
    if (matchWindow_) matchWindow_->close();
  });
}

}  // namespace velquo
