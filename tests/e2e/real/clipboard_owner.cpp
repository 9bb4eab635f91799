// Owns the clipboard with the formats given on the command line, the way a program the agent
// copies from would, so the real programs' paste can be tried without Velquo. Each request a
// client makes is logged ("asked\tFORMAT"), after "ready" once the clipboard is ours.
//
// usage: clipboard_owner LOG (--text TEXT | --file MIME PATH)...
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QTimer>

namespace {

QFile* g_log = nullptr;

void Log(const QByteArray& line) {
  g_log->write(line + '\n');
  g_log->flush();
}

class LoggedMime : public QMimeData {
 protected:
  QVariant retrieveData(const QString& mimeType, QMetaType type) const override {
    Log("asked\t" + mimeType.toUtf8());
    return QMimeData::retrieveData(mimeType, type);
  }
};

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() < 2) return 2;
  QFile log(args[1]);
  if (!log.open(QIODevice::Append)) return 2;
  g_log = &log;

  auto* data = new LoggedMime;
  for (qsizetype i = 2; i < args.size(); ++i) {
    if (args[i] == "--text" && i + 1 < args.size()) {
      data->setText(args[++i]);
    } else if (args[i] == "--file" && i + 2 < args.size()) {
      QFile in(args[i + 2]);
      if (!in.open(QIODevice::ReadOnly)) return 2;
      data->setData(args[i + 1], in.readAll());
      i += 2;
    } else {
      return 2;
    }
  }
  QGuiApplication::clipboard()->setMimeData(data);
  QTimer::singleShot(0, [] { Log("ready"); });
  return app.exec();
}
