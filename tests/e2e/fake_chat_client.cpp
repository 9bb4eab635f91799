// A stand-in for a chat program on the test desktop: a window of a chosen class with a
// selectable transcript and an input box. It writes what it receives to a log file, one
// tab-separated line per fact, so tests can check it byte for byte:
//   ready <window id> <pid> <dialog window id or 0>
//   paste <format>=<hex bytes> ...   (every format the clipboard offered at a paste)
//   key <press|release> <X keycode> <keysym hex> <text hex>
#include <QApplication>
#include <QClipboard>
#include <QCommandLineParser>
#include <QDialog>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

namespace {

QFile* g_log = nullptr;

void Log(const QByteArray& line) {
  g_log->write(line + '\n');
  g_log->flush();
}

class InputBox : public QTextEdit {
 protected:
  void insertFromMimeData(const QMimeData* source) override {
    QByteArray line = "paste";
    for (const QString& format : source->formats()) {
      line += '\t' + format.toUtf8() + '=' + source->data(format).toHex();
    }
    Log(line);
    QTextEdit::insertFromMimeData(source);
  }
};

// Like a real chat window, a paste into the history goes to the input box: the agent selects
// there, and a phrase delivered afterwards must still land where it is typed.
class Transcript : public QTextEdit {
 public:
  explicit Transcript(QTextEdit* input) : input_(input) {}

 protected:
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
      {"own-clipboard", "Put this text on the clipboard once shown.", "text"},
      {"own-wechat", "With --own-clipboard: offer this WeChat payload beside the text.", "xml"},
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
  auto* transcript = new Transcript(input);
  transcript->setReadOnly(true);
  transcript->setPlainText(parser.value("transcript"));
  transcript->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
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
      auto* data = new QMimeData;
      data->setText(parser.value("own-clipboard"));
      if (parser.isSet("own-wechat")) {
        data->setData("WeChat_RichEdit_Format", parser.value("own-wechat").toUtf8());
      }
      QGuiApplication::clipboard()->setMimeData(data);
    }
    Log("ready\t" + QByteArray::number(window.winId()) + '\t' +
        QByteArray::number(QCoreApplication::applicationPid()) + '\t' +
        QByteArray::number(parser.isSet("dialog") ? dialog.winId() : 0));
  });
  readiness.start(20);
  return app.exec();
}
