// A stand-in for a chat program on the test desktop: a window of a chosen class with a
// selectable transcript and an input box. It writes what it receives to a log file, one
// tab-separated line per fact, so tests can check it byte for byte:
//   ready <window id> <pid> <dialog window id or 0>
//   paste <format>=<hex bytes> ...   (every format the clipboard offered at a paste)
//   key <press|release> <X keycode> <keysym hex> <text hex>
// With --gtk-paste it pastes the way GTK chat clients do, and sends with Enter:
//   ask <target> <hex bytes | refused>  (each clipboard target it asked for, in order)
//   send <hex text>                     (the input box's text when Enter was pressed)
// With --own-clipboard it holds the clipboard as the agent's copy:
//   clipboard asked <format>            (another program asked for it)
//   clipboard changed                   (it is no longer the clipboard's content)
#include <qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QClipboard>
#include <QCommandLineParser>
#include <QDialog>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>
#include <cstdlib>
#include <deque>

namespace {

QFile* g_log = nullptr;

void Log(const QByteArray& line) {
  g_log->write(line + '\n');
  g_log->flush();
}

xcb_atom_t Atom(xcb_connection_t* c, const QByteArray& name) {
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
      c, xcb_intern_atom(c, 0, static_cast<uint16_t>(name.size()), name.constData()), nullptr);
  xcb_atom_t atom = reply ? reply->atom : XCB_NONE;
  std::free(reply);
  return atom;
}

// Reads the clipboard on the application's own X connection, one target at a time, asking
// blind for files and pictures first, as GTK chat clients do; the text goes into the box.
// Each answer is handled in the order the X server sent it, among the key events.
class GtkLikePaste : public QAbstractNativeEventFilter {
 public:
  explicit GtkLikePaste(QTextEdit* box) : box_(box) {}

  void Start() {
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    c_ = x11->connection();
    window_ = static_cast<xcb_window_t>(box_->window()->winId());
    pending_ = {"text/uri-list", "image/png",
                "image/jpeg",    "GTK_TEXT_BUFFER_CONTENTS",
                "TARGETS",       "text/plain;charset=utf-8",
                "UTF8_STRING"};
    Ask();
  }

  bool nativeEventFilter(const QByteArray&, void* message, qintptr*) override {
    auto* event = static_cast<xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != XCB_SELECTION_NOTIFY || pending_.empty()) return false;
    auto* notify = reinterpret_cast<xcb_selection_notify_event_t*>(event);
    if (notify->requestor != window_) return false;
    const QByteArray target = pending_.front();
    pending_.pop_front();
    if (notify->property == XCB_NONE) {
      Log("ask\t" + target + "\trefused");
      Ask();
      return true;
    }
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        c_, xcb_get_property(c_, 1, window_, property_, XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 24),
        nullptr);
    QByteArray bytes;
    if (reply) {
      bytes = QByteArray(static_cast<const char*>(xcb_get_property_value(reply)),
                         xcb_get_property_value_length(reply));
    }
    std::free(reply);
    Log("ask\t" + target + '\t' + bytes.toHex());
    if (target.startsWith("text/plain") || target == "UTF8_STRING") {
      box_->insertPlainText(QString::fromUtf8(bytes));
      pending_.clear();
    } else {
      Ask();
    }
    return true;
  }

 private:
  void Ask() {
    if (pending_.empty()) return;
    property_ = Atom(c_, "FAKE_CHAT_PASTE");
    xcb_convert_selection(c_, window_, Atom(c_, "CLIPBOARD"), Atom(c_, pending_.front()), property_,
                          XCB_CURRENT_TIME);
    xcb_flush(c_);
  }

  QTextEdit* box_;
  xcb_connection_t* c_ = nullptr;
  xcb_window_t window_ = 0;
  xcb_atom_t property_ = XCB_NONE;
  std::deque<QByteArray> pending_;
};

class InputBox : public QTextEdit {
 public:
  // Pastes and sends like a GTK chat client (see GtkLikePaste).
  void BehaveLikeGtk() {
    gtk_ = std::make_unique<GtkLikePaste>(this);
    qApp->installNativeEventFilter(gtk_.get());
  }

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (gtk_ && event->matches(QKeySequence::Paste)) {
      gtk_->Start();
      return;
    }
    if (gtk_ && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
      Log("send\t" + toPlainText().toUtf8().toHex());
      clear();
      return;
    }
    QTextEdit::keyPressEvent(event);
  }

  void insertFromMimeData(const QMimeData* source) override {
    QByteArray line = "paste";
    for (const QString& format : source->formats()) {
      line += '\t' + format.toUtf8() + '=' + source->data(format).toHex();
    }
    Log(line);
    QTextEdit::insertFromMimeData(source);
  }

 private:
  std::unique_ptr<GtkLikePaste> gtk_;
};

// Like a real chat window, a paste into the history goes to the input box: the agent selects
// there, and a phrase delivered afterwards must still land where it is typed.
class Transcript : public QTextEdit {
 public:
  explicit Transcript(QTextEdit* input) : input_(input) {}

  // Selects with the mouse without ever taking the X selection (PRIMARY), as programs that
  // keep none do; Ctrl+C still copies what is selected.
  void KeepNoSelection() { viewport()->installEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (watched != viewport() ||
        (type != QEvent::MouseButtonPress && type != QEvent::MouseMove &&
         type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonDblClick)) {
      return QTextEdit::eventFilter(watched, event);
    }
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (!(mouse->buttons() & Qt::LeftButton) && type != QEvent::MouseButtonRelease) return true;
    QTextCursor cursor = textCursor();
    const int at = cursorForPosition(mouse->position().toPoint()).position();
    if (type == QEvent::MouseButtonPress) {
      setFocus();
      cursor.setPosition(at);
    } else {
      cursor.setPosition(at, QTextCursor::KeepAnchor);
    }
    // Unlike the text control's own mouse handling, setting the cursor leaves PRIMARY alone.
    setTextCursor(cursor);
    return true;
  }

  void keyPressEvent(QKeyEvent* event) override {
    if (event->matches(QKeySequence::Paste)) {
      input_->setFocus();
      input_->paste();
      return;
    }
    QTextEdit::keyPressEvent(event);
  }

 private:
  QTextEdit* input_;
};

// The text the agent copied before, which logs every request another program makes for it.
class LoggedClipboard : public QMimeData {
 protected:
  QVariant retrieveData(const QString& mimeType, QMetaType type) const override {
    Log("clipboard\tasked\t" + mimeType.toUtf8());
    return QMimeData::retrieveData(mimeType, type);
  }
};

class KeyLogger : public QObject {
 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
      auto* key = static_cast<QKeyEvent*>(event);
      // Each event passes the filter once per receiver on its way; log it where it enters.
      if (watched->isWindowType()) {
        Log(QByteArray(event->type() == QEvent::KeyPress ? "key\tpress\t" : "key\trelease\t") +
            QByteArray::number(key->nativeScanCode()) + '\t' +
            QByteArray::number(key->nativeVirtualKey(), 16) + '\t' + key->text().toUtf8().toHex());
      }
    }
    return false;
  }
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QCommandLineParser parser;
  parser.addOptions({
      {"class", "WM_CLASS class of the windows.", "name"},
      {"log", "File the log lines go to.", "file"},
      {"caption", "Window title.", "text", "Fake chat"},
      {"rect", "Client area as x,y,width,height.", "rect", "100,100,600,400"},
      {"transcript", "Text shown in the transcript.", "text", "hello from the other side"},
      {"dialog", "Also open a dialog owned by the window at x,y.", "point"},
      {"dock", "Make the window a panel (dock)."},
      {"own-clipboard",
       "Put this text on the clipboard once shown; log each request for it and its loss.", "text"},
      {"own-wechat", "With --own-clipboard: offer this WeChat payload beside the text.", "xml"},
      {"gtk-paste", "Paste like a GTK chat client (blind requests first); Enter sends."},
      {"no-selection", "Select in the transcript without taking the X selection."},
  });
  parser.process(app);
  // Qt names every window's WM_CLASS class after the application.
  QCoreApplication::setApplicationName(parser.value("class"));

  QFile log(parser.value("log"));
  if (!log.open(QIODevice::Append)) return 2;
  g_log = &log;
  KeyLogger keyLogger;
  app.installEventFilter(&keyLogger);

  QWidget window;
  window.setWindowTitle(parser.value("caption"));
  if (parser.isSet("dock")) {
    window.winId();  // Qt passes the window type on only to a created window
    window.setAttribute(Qt::WA_X11NetWmWindowTypeDock);
  }
  auto* layout = new QVBoxLayout(&window);
  auto* input = new InputBox;
  input->setObjectName("input");
  if (parser.isSet("gtk-paste")) input->BehaveLikeGtk();
  auto* transcript = new Transcript(input);
  transcript->setReadOnly(true);
  transcript->setPlainText(parser.value("transcript"));
  transcript->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  if (parser.isSet("no-selection")) transcript->KeepNoSelection();
  layout->addWidget(transcript, 2);
  layout->addWidget(input, 1);
  QStringList g = parser.value("rect").split(',');
  if (g.size() == 4) window.setGeometry(g[0].toInt(), g[1].toInt(), g[2].toInt(), g[3].toInt());
  window.show();
  input->setFocus();

  QDialog dialog(&window);
  if (parser.isSet("dialog")) {
    QStringList p = parser.value("dialog").split(',');
    dialog.setWindowTitle("Owned dialog");
    auto* dialogLayout = new QVBoxLayout(&dialog);
    dialogLayout->addWidget(new QLabel("a dialog of the chat window"));
    dialog.setGeometry(p.value(0).toInt(), p.value(1).toInt(), 240, 120);
    dialog.show();
  }

  // Ready once the window manager has shown the window (and the dialog).
  QTimer readiness;
  QObject::connect(&readiness, &QTimer::timeout, [&] {
    if (!window.windowHandle()->isExposed()) return;
    if (parser.isSet("dialog") && !dialog.windowHandle()->isExposed()) return;
    readiness.stop();
    if (parser.isSet("own-clipboard")) {
      auto* data = new LoggedClipboard;
      data->setText(parser.value("own-clipboard"));
      if (parser.isSet("own-wechat")) {
        data->setData("WeChat_RichEdit_Format", parser.value("own-wechat").toUtf8());
      }
      QGuiApplication::clipboard()->setMimeData(data);
      QObject::connect(QGuiApplication::clipboard(), &QClipboard::changed,
                       [](QClipboard::Mode mode) {
                         if (mode == QClipboard::Clipboard) Log("clipboard\tchanged");
                       });
    }
    Log("ready\t" + QByteArray::number(window.winId()) + '\t' +
        QByteArray::number(QCoreApplication::applicationPid()) + '\t' +
        QByteArray::number(parser.isSet("dialog") ? dialog.winId() : 0));
  });
  readiness.start(20);
  return app.exec();
}
