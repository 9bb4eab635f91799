#include "app/desktop.h"

#include <QApplication>
#include <QMessageBox>
#include <QWidget>

#include "app/cli_options.h"
#include "common/data_dir.h"
#include "common/memory_trimmer.h"
#include "common/single_instance.h"
#include "platform/qt/qt_ui_thread.h"
#include "store/phrase_store.h"
#include "ui/toolkit/window_class.h"

namespace velquo {
namespace {

// A second copy says so in a plain system box and leaves the running one alone.
int RefuseSecondCopy(int argc, char** argv) {
  QApplication app(argc, argv);
  QMessageBox box(QMessageBox::NoIcon, QString::fromUtf8("友情提醒:"),
                  QString::fromUtf8("禁止多开，该程序已经在运行中..."), QMessageBox::Ok);
  box.exec();
  return 0;
}

// Stands in for the main window until it is wired in here.
std::unique_ptr<QWidget> CreateMainWindow() {
  auto window = std::make_unique<QWidget>();
  window->setWindowTitle(QStringLiteral("Velquo"));
  window->resize(360, 640);
  SetWindowClassName(window.get(), QStringLiteral("MainWindow"));
  return window;
}

}  // namespace

int RunDesktop(int argc, char** argv) {
  SingleInstance instance;
  if (instance.state() == SingleInstance::State::HeldByOther) return RefuseSecondCopy(argc, argv);

  QApplication app(argc, argv);
  MemoryTrimmer trimmer;
  QtUiThread ui;

  // A library that cannot be opened leaves the program running with empty lists.
  PhraseStore store;
  const std::filesystem::path dataDir = ResolveDataDir(ParseCommandLine(argc, argv).dataDir);
  std::string error;
  if (EnsureDataDir(dataDir, &error)) store.StartUp(dataDir);

  std::unique_ptr<QWidget> mainWindow = CreateMainWindow();
  mainWindow->show();
  return app.exec();
}

}  // namespace velquo
