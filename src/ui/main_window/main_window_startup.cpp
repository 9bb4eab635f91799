#include "ui/main_window/main_window_startup.h"

#include <QEvent>
#include <QTimer>

#include "platform/shell.h"
#include "store/phrase_store.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/phrase_cards.h"
#include "ui/toolkit/palette.h"

namespace velquo {

namespace {

// Shows the start-up failure of the library once the window is on screen: in a dialog over
// it, and kept in the empty phrase list for as long as the list has nothing else to show.
class StartUpErrorNotice : public QObject {
 public:
  StartUpErrorNotice(MainWindow* window, PhraseStore& store, Shell& shell)
      : QObject(window), store_(store), shell_(shell) {
    window->installEventFilter(this);
  }

  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Show) {
      QTimer::singleShot(0, this, [this] {
        deleteLater();
        const std::string error = store_.StartUpError();
        if (error.empty()) return;
        static_cast<MainWindow*>(parent())->Cards()->SetEmptyText(QString::fromStdString(error));
        shell_.AskMessage({"错误", DialogIcon::None, error, "确定", 0});
      });
    }
    return false;
  }

 private:
  PhraseStore& store_;
  Shell& shell_;
};

}  // namespace

std::unique_ptr<MainWindow> CreateMainWindow(StartupParts& parts) {
  if (parts.startKeyWatcher) parts.startKeyWatcher();
  if (parts.resetSwitches) parts.resetSwitches();

  auto window = std::make_unique<MainWindow>(parts.store, parts.shell, parts.icons,
                                             Palette::Standard(), parts.seams);
  window->SetOnTop(true);
  window->BuildDragCardLayout();

  parts.store.StartUp(parts.dataDir);
  if (parts.startHotkeySearch) parts.startHotkeySearch();
  window->FillCategoryBar();

  window->FillPhraseList();
  window->BuildMenus();
  window->BuildApplicationMenu();

  // Named clipboard formats need no registration on X11: the clipboard port offers them by
  // name. The memory trimmer runs for the whole process and is started with it.
  if (parts.handleMessage) {
    const std::pair<MainMessage, std::function<void()>> handlers[] = {
        {MainMessage::OpenSettingsApps, parts.onOpenSettingsApps},
        {MainMessage::InstallLastClickedHook, parts.onInstallLastClickedHook},
        {MainMessage::ShowMatches, parts.onShowMatches},
    };
    for (const auto& [message, handler] : handlers) {
      if (handler) parts.handleMessage(message, handler);
    }
  }
  new StartUpErrorNotice(window.get(), parts.store, parts.shell);
  return window;
}

}  // namespace velquo
