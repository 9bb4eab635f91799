#include "app/desktop.h"

#include <QApplication>
#include <QMessageBox>
#include <QSignalBlocker>
#include <cstdlib>
#include <iostream>
#include <thread>

#include "aids/dock_controller.h"
#include "aids/hotkey_search.h"
#include "aids/selection_matcher.h"
#include "app/cli_options.h"
#include "app/input_aids.h"
#include "app/instance_channel.h"
#include "common/autostart.h"
#include "common/data_dir.h"
#include "common/display_session.h"
#include "common/environment.h"
#include "common/memory_trimmer.h"
#include "common/single_instance.h"
#include "common/version.h"
#include "content/icon_cache.h"
#include "delivery/app_picker.h"
#include "delivery/switch_settings.h"
#include "exchange/net/update_check.h"
#include "exchange/workbook/export_snapshot.h"
#include "platform/qt/qt_icon_source.h"
#include "platform/qt/qt_ui_thread.h"
#include "store/phrase_store.h"
#include "store/team_tables.h"
#include "sync/sync_engine.h"
#include "ui/editor_window/edit_window.h"
#include "ui/floating_window/floating_controls.h"
#include "ui/main_window/library_watch.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/main_window_startup.h"
#include "ui/qt_shell.h"
#include "ui/settings_window/settings_launcher.h"
#include "ui/settings_window/settings_window.h"
#include "ui/toolkit/qt_translations.h"
#include "ui/toolkit/skin.h"
#include "ui/toolkit/switch_button.h"

namespace velquo {
namespace {

// A second copy brings the running one's main window forward and ends; a running copy that
// does not answer is named in a plain system box.
int HandOverToRunningCopy(int argc, char** argv) {
  QApplication app(argc, argv);
  if (InstanceChannel::AskToComeForward(InstanceChannel::PathIn(SingleInstance::RuntimeDir()))) {
    return 0;
  }
  LoadQtTranslations(app);
  QMessageBox box(QMessageBox::NoIcon, QString::fromUtf8("友情提醒:"),
                  QString::fromUtf8("禁止多开，该程序已经在运行中..."), QMessageBox::Ok);
  // The running copy's main window stays on top; the box must show above it.
  box.setWindowFlag(Qt::WindowStaysOnTopHint);
  box.exec();
  return 0;
}

// False, having said why, when there is no display the X11 backend can reach.
bool ChoosePlatform() {
  switch (ChooseDisplay(EnvValue("DISPLAY"), EnvValue("WAYLAND_DISPLAY"),
                        EnvValue("QT_QPA_PLATFORM"))) {
    case DisplayChoice::AsGiven:
      return true;
    case DisplayChoice::XWayland:
      // The windows on XWayland, where the X11 backend sees them.
      setenv("QT_QPA_PLATFORM", "xcb", 1);
      return true;
    case DisplayChoice::NoX11:
      std::cerr << "velquo: this Wayland session has no XWayland (DISPLAY is not set); Velquo "
                   "works with the applications XWayland runs, see docs/wayland.md\n";
      return false;
    case DisplayChoice::None:
      break;
  }
  std::cerr << "velquo: no display to show the windows on (DISPLAY is not set); ./run.sh "
               "starts a virtual one\n";
  return false;
}

}  // namespace

int RunDesktop(int argc, char** argv) {
  if (!ChoosePlatform()) return 1;
  SingleInstance instance;
  if (instance.state() == SingleInstance::State::HeldByOther) {
    return HandOverToRunningCopy(argc, argv);
  }

  QApplication app(argc, argv);
  LoadQtTranslations(app);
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
  store->ReportFailuresTo(&shell);
  store->KeepSearchCopy();
  QtIconSource iconSource;
  IconCache icons(dataDir, iconSource);

  UpdateCheckConfig update;
  update.endpoint = UpdateEndpointFromEnvironment();
  update.channel = std::string(kChannel);
  update.localVersion = std::string(kVersion);
  const SettingsLauncher* settingsOwner = nullptr;  // set once the launcher exists
  update.ownerWindow = [&settingsOwner] {
    return settingsOwner ? settingsOwner->OpenWindowId() : WindowId{0};
  };
  update.exitProgram = [&ui](int code) { ui.Post([code] { QCoreApplication::exit(code); }); };

  SwitchSettings switches;
  InputAids aids(*store, shell, ui, switches, &icons);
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
  parts.startKeyWatcher = [&aids] { aids.Start(); };
  parts.startHotkeySearch = [&aids] { aids.StartHotkeySearch(); };
  aids.WireGestures(parts.seams);
  parts.onInstallLastClickedHook = [&aids] { aids.InstallLastClickedHook(); };
  parts.onShowMatches = [&aids] { aids.ShowMatches(); };

  // The phrase editor; its auto-fill reads the clipboard and the window under the pointer.
  AutofillFlag autofill;
  MainWindow* editorOwner = nullptr;
  std::unique_ptr<SyncEngine> teamSync;  // only for a library that joined a team
  parts.seams.openEditor = [&](const EditorRequest& asked) {
    EditorRequest request = asked;
    if (request.mode == EditorRequest::kChange) {
      store->WithConnection(
          [&](SqlRunner& sql) {
            request.readOnly = team_tables::IsReadOnlyPhrase(sql, request.phraseId);
            return true;
          },
          false);
    }
    RunEditor(editorOwner, request,
              EditorServices{*store, shell, &icons, aids.SharedClipboard(), aids.Windows(),
                             autofill, [&aids] { aids.Selection().Suspend(); },
                             [&aids] { aids.Selection().Resume(); },
                             [&editorOwner, &teamSync] {
                               editorOwner->FillPhraseList();
                               if (teamSync) teamSync->Wake();
                             }});
  };

  // The settings window, the floating window and the tray.
  std::unique_ptr<MainWindow> window;
  std::unique_ptr<FloatingControls> floating;
  ExportSnapshot snapshot;
  SettingsParts settingsParts(*store, shell, ui, switches, snapshot);
  settingsParts.icons = &icons;
  settingsParts.startWorker = [](std::function<void()> task) {
    std::thread(std::move(task)).detach();
  };
  settingsParts.version = QApplication::applicationVersion();
  settingsParts.dataFile = QString::fromStdString(store->DataFile().string());
  settingsParts.waylandSession = !EnvValue("WAYLAND_DISPLAY").empty();
  settingsParts.autostartEntry = Autostart::EntryFile();
  settingsParts.program = ProgramDir() / "velquo";
  settingsParts.seams.pickApplication = [&aids](std::function<void()> ended) {
    return aids.Picker().Start(std::move(ended));
  };
  settingsParts.seams.cancelPick = [&aids] { aids.Picker().Cancel(); };
  settingsParts.seams.startUpdateCheck = parts.seams.startUpdateCheck;
  settingsParts.seams.mayClose = [&aids] { return aids.Docking().MaySettingsClose(); };
  settingsParts.seams.dockingSwitched = [&aids](bool on) { aids.Docking().SetDocking(on); };
  settingsParts.seams.selectionMatchingSwitched = [&aids](bool on) {
    aids.Selection().SetEnabled(on);
  };
  settingsParts.seams.suspendSelectionMatching = [&aids] { aids.Selection().Suspend(); };
  settingsParts.seams.resumeSelectionMatching = [&aids] { aids.Selection().Resume(); };
  settingsParts.seams.hotkeyEnabled = [&aids] { return aids.Hotkey().Enabled(); };
  settingsParts.seams.hotkeyCombo = [&aids] { return aids.Hotkey().Combo(); };
  settingsParts.seams.hotkeySwitched = [&aids](bool on) { aids.Hotkey().SetEnabled(on); };
  settingsParts.seams.hotkeyChosen = [&aids](const std::string& descriptor) {
    return aids.Hotkey().SetCombo(descriptor);
  };
  settingsParts.seams.refreshMainWindow = [&window] { window->ReloadLibrary(); };
  SyncStatus lastTeamStatus;  // as last posted by the engine (UI thread)
  settingsParts.seams.teamDetails = [&store, &lastTeamStatus] {
    return QString::fromStdString(TeamDetails(*store, lastTeamStatus));
  };
  SettingsLauncher settings(settingsParts);
  settingsOwner = &settings;
  // CapsLock toggles matching while the settings window may be open: its switch follows.
  aids.Selection().onToggled = [&settings](bool on) {
    if (SetingWindow* open = settings.Window()) {
      SwitchButton* button = open->SwitchOf(SetingWindow::kSelectionMatching);
      const QSignalBlocker quiet(button);
      button->setChecked(on);
    }
  };
  parts.seams.openSettings = [&settings] { settings.Open(); };
  parts.onOpenSettingsApps = [&settings] { settings.OpenOnApplications(); };
  parts.seams.hideToFloating = [&floating] { floating->HideMainWindow(); };
  if (const std::string address = EnvValue("VELQUO_FEEDBACK_URL"); !address.empty()) {
    parts.seams.openFeedback = [&shell, address] { shell.OpenAddress(address); };
  }
  parts.seams.exitProgram = [&floating] { floating->Exit(); };

  window = CreateMainWindow(parts);
  editorOwner = window.get();
  shell.SetMainWindow(window.get());
  aids.SetMainWindow(window.get());
  FloatingSeams floatingSeams;
  floatingSeams.openSettings = parts.seams.openSettings;
  floatingSeams.removeHooks = [&aids] { aids.RemoveHooks(); };
  floating = std::make_unique<FloatingControls>(window.get(), shell, floatingSeams);
  // An import from the command line while the windows run shows at once.
  LibraryWatch libraryWatch(
      QString::fromStdString(store->DataFile().string()),
      [&store] { return store->ChangedElsewhere(); }, [&window] { window->ReloadLibrary(); });
  InstanceChannel channel;
  if (instance.state() == SingleInstance::State::Acquired) {
    channel.Listen(InstanceChannel::PathIn(SingleInstance::RuntimeDir()),
                   [&floating] { floating->ShowMainWindow(); });
  }
  window->show();
  // Started after the window: the network is never waited for, and with no team (or no
  // server) the desktop runs as ever.
  if (SyncEngine::Joined(*store)) {
    SyncEngine::Options options;
    options.dataDir = dataDir;
    teamSync = std::make_unique<SyncEngine>(
        options, [&ui, &window, &shell, &lastTeamStatus](SyncStatus status) {
          ui.Post([&window, &shell, &lastTeamStatus, status] {
            lastTeamStatus = status;
            window->SetTeamStatus(QString::fromStdString(StatusLine(status)));
            for (const std::string& text : status.notices) shell.ShowToast(notice::kWarning, text);
          });
        });
    std::string failure;
    if (!teamSync->Start(&failure)) {
      window->SetTeamStatus(QString::fromStdString("团队同步未能启动：" + failure));
      teamSync.reset();
    }
  }
  const int code = app.exec();
  teamSync.reset();

  // Workers are never joined and may still hold the shell: remove the hooks, release the
  // windows and the library (closing the database), then end without unwinding what they may
  // still use.
  aids.RemoveHooks();
  shell.SetMainWindow(nullptr);
  floating.reset();
  window.reset();
  store.reset();
  std::exit(code);
}

}  // namespace velquo
