#include "app/desktop.h"

#include <QApplication>
#include <QMessageBox>
#include <cstdlib>
#include <iostream>
#include <thread>

#include "app/cli_options.h"
#include "common/data_dir.h"
#include "common/memory_trimmer.h"
#include "common/single_instance.h"
#include "common/version.h"
#include "content/icon_cache.h"
#include "delivery/switch_settings.h"
#include "exchange/update_check.h"
#include "platform/qt/qt_icon_source.h"
#include "platform/qt/qt_ui_thread.h"
#include "store/phrase_store.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/main_window_startup.h"
#include "ui/qt_shell.h"
#include "ui/toolkit/skin.h"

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

bool HasDisplay() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    const char* value = std::getenv(name);
    if (value && *value) return true;
  }
  return false;
}

}  // namespace

int RunDesktop(int argc, char** argv) {
  if (!HasDisplay()) {
    std::cerr << "velquo: no display to show the windows on (DISPLAY is not set); ./run.sh "
                 "starts a virtual one\n";
    return 1;
  }
  SingleInstance instance;
  if (instance.state() == SingleInstance::State::HeldByOther) return RefuseSecondCopy(argc, argv);

  QApplication app(argc, argv);
  QApplication::setApplicationVersion(QString::fromUtf8(kVersion.data(), kVersion.size()));
  skin::Apply(app);
  MemoryTrimmer trimmer;
  QtUiThread ui;
  QtShell shell;

  // A library that cannot be opened leaves the program running with empty lists; the agent is
  // told once the window is up.
  const std::filesystem::path dataDir = ResolveDataDir(ParseCommandLine(argc, argv).dataDir);
  std::string error;
  EnsureDataDir(dataDir, &error);
  auto store = std::make_unique<PhraseStore>();
  store->ReportReadFailuresTo(&shell);
  store->KeepSearchCopy();
  QtIconSource iconSource;
  IconCache icons(dataDir, iconSource);

  UpdateCheckConfig update;
  update.endpoint = UpdateEndpointFromEnvironment();
  update.channel = std::string(kChannel);
  update.localVersion = std::string(kVersion);
  update.ownerWindow = [] { return WindowId{0}; };
  update.exitProgram = [&ui](int code) { ui.Post([code] { QCoreApplication::exit(code); }); };

  SwitchSettings switches;
  StartupParts parts(*store, shell);
  parts.resetSwitches = [&switches] { switches.Reset(); };
  parts.icons = &icons;
  parts.dataDir = dataDir;
  parts.handleMessage = [&ui](MainMessage message, std::function<void()> handler) {
    ui.SetHandler(message, std::move(handler));
  };
  parts.seams.startUpdateCheck = [&shell, update] {
    std::thread([&shell, update] { RunUpdateCheck(shell, update); }).detach();
  };

  std::unique_ptr<MainWindow> window = CreateMainWindow(parts);
  shell.SetMainWindow(window.get());
  window->show();
  const int code = app.exec();

  // Workers are never joined and may still hold the shell: release the windows and the
  // library (closing the database), then end without unwinding what they may still use.
  shell.SetMainWindow(nullptr);
  window.reset();
  store.reset();
  std::exit(code);
}

}  // namespace velquo
