#include "app/input_aids.h"

#include <QApplication>
#include <QCursor>
#include <QPointer>

#include "aids/dock_controller.h"
#include "aids/drag_input.h"
#include "aids/selection_matcher.h"
#include "common/serial_worker.h"
#include "common/steady_clock.h"
#include "delivery/app_picker.h"
#include "delivery/paste.h"
#include "delivery/switch_settings.h"
#include "delivery/target_apps.h"
#include "platform/qt/qt_clipboard.h"
#include "platform/qt/qt_timer.h"
#include "platform/qt/qt_ui_thread.h"
#include "platform/x11/x11_desktop.h"
#include "store/phrase_search.h"
#include "ui/main_window/main_window.h"
#include "ui/match_window/match_window.h"
#include "ui/qt_shell.h"
#include "ui/toolkit/palette.h"

namespace velquo {

struct InputAids::Parts {
  Parts(PhraseStore& store, QtShell& shell, QtUiThread& ui, SwitchSettings& switches,
        IconCache* icons)
      : store(store),
        shell(shell),
        ui(ui),
        switches(switches),
        icons(icons),
        desktop(ui),
        selectionHook(desktop.NewMouseHook()),
        lastClickedHook(desktop.NewMouseHook()),
        dragHook(desktop.NewMouseHook()),
        pickHook(desktop.NewMouseHook()),
        targets(desktop.Windows(), desktop.Processes(), store, ui, shell),
        search(store, shell, ui),
        paste({clipboard, desktop.Windows(), desktop.Input(), shell, ui, targets, switches, lane,
               SleepFor}),
        selection({switches, *selectionHook, desktop.Keys(), targets, desktop.Windows(), clipboard,
                   desktop.Input(), search, shell, lane, SteadyMillis, SleepFor}),
        docking({switches, desktop.WindowEvents(), desktop.Windows(), targets, store, shell,
                 dockWorker}),
        drag({switches, shell, desktop.Windows(), targets, *dragHook, *lastClickedHook,
              pointerTimer, followTimer},
             DragSeams()),
        picker(*pickHook, desktop.Windows(), targets, store, shell) {
    paste.resumeSelectionMatching = [this] { drag.DropPasted(); };
  }

  DragInput::Seams DragSeams() {
    DragInput::Seams seams;
    seams.deliverOnDrop = [this](Point drop, const PhraseToDeliver& phrase) {
      paste.DeliverOnDrop(drop, phrase);
    };
    seams.deliverFromList = [this](const PhraseToDeliver& phrase) {
      paste.DeliverFromList(phrase);
    };
    seams.openEditor = [this](int card) {
      if (window) window->EditCard(card);
    };
    seams.suspendSelection = [this] { selection.Suspend(); };
    seams.resumeSelection = [this] { selection.Resume(); };
    seams.dockingCheck = [this](WindowId w) { docking.Check(w); };
    seams.startDockingHook = [this] { docking.StartEventHook(); };
    seams.stopDockingHook = [this] { docking.StopEventHook(); };
    seams.editorOrSettingsOpen = [] {
      // Both are top-level windows of their own class; look them up by it.
      for (QWidget* widget : QApplication::topLevelWidgets()) {
        const QString name = widget->objectName();
        if (widget->isVisible() && (name == "EditWindow" || name == "SetingWindow")) return true;
      }
      return false;
    };
    return seams;
  }

  PhraseToDeliver CardPhrase(int card) const {
    PhraseToDeliver phrase;
    if (!window) return phrase;
    if (std::optional<Phrase> p = window->PhraseOfCard(card)) {
      phrase.text = p->content;
      phrase.fileColumn = p->file;
    }
    return phrase;
  }

  PhraseStore& store;
  QtShell& shell;
  QtUiThread& ui;
  SwitchSettings& switches;
  IconCache* icons;
  QPointer<MainWindow> window;
  QPointer<MatchWindow> matchWindow;

  // Ports of the real desktop.
  X11Desktop desktop;
  QtClipboard clipboard;
  std::unique_ptr<GlobalMouseHook> selectionHook;
  std::unique_ptr<GlobalMouseHook> lastClickedHook;
  std::unique_ptr<GlobalMouseHook> dragHook;
  std::unique_ptr<GlobalMouseHook> pickHook;
  QtTimer pointerTimer;
  QtTimer followTimer;
  // Pastes and selection copies never interleave; docking checks keep their order.
  SerialWorker lane;
  SerialWorker dockWorker;

  TargetApps targets;
  PhraseSearch search;
  PasteDelivery paste;
  SelectionMatcher selection;
  DockController docking;
  DragInput drag;
  AppPicker picker;
};

InputAids::InputAids(PhraseStore& store, QtShell& shell, QtUiThread& ui, SwitchSettings& switches,
                     IconCache* icons)
    : p_(std::make_unique<Parts>(store, shell, ui, switches, icons)) {}

InputAids::~InputAids() {
  RemoveHooks();
}

void InputAids::WireGestures(MainWindowSeams& seams) {
  Parts* p = p_.get();
  seams.cardEntered = [p](int card) { p->drag.RowEntered(p->CardPhrase(card)); };
  seams.cardLeft = [p](int) { p->drag.RowLeft(); };
  seams.cardPressed = [p](int card, int xInList) {
    p->drag.PressOnRow(p->CardPhrase(card), xInList);
  };
  seams.cardDoubleClicked = [p](int card) { p->drag.DoubleClickOnRow(card, p->CardPhrase(card)); };
  seams.listHovered = [p](bool inside) { p->drag.ListHovered(inside); };
}

void InputAids::SetMainWindow(MainWindow* window) {
  p_->window = window;
}

void InputAids::Start() {
  p_->selection.StartKeyWatcher();
  // The pointer starts outside the phrase list: without this, the clicks of an agent who has
  // not yet passed over the list would be lost, and the first double-click would go nowhere.
  p_->drag.InstallLastClickedHook();
}

void InputAids::InstallLastClickedHook() {
  p_->drag.InstallLastClickedHook();
}

void InputAids::ShowMatches() {
  Parts* p = p_.get();
  if (!p->matchWindow) {
    p->matchWindow =
        new MatchWindow(p->shell, p->icons, Palette::Standard(), [p](const MatchEntry& entry) {
          p->paste.DeliverFromMatches({entry.content, entry.file});
        });
    p->matchWindow->setAttribute(Qt::WA_DeleteOnClose);
    p->shell.SetMatchWindow(p->matchWindow);
  }
  p->matchWindow->ShowResults(p->search.Results(), QCursor::pos());
}

void InputAids::RemoveHooks() {
  p_->drag.RemoveHooks();
  p_->selection.SetHook(false);
  p_->docking.StopEventHook();
  p_->picker.Cancel();
  p_->desktop.Keys().Remove();
}

SelectionMatcher& InputAids::Selection() {
  return p_->selection;
}

DockController& InputAids::Docking() {
  return p_->docking;
}

Clipboard& InputAids::SharedClipboard() {
  return p_->clipboard;
}

AppPicker& InputAids::Picker() {
  return p_->picker;
}

WindowSystem& InputAids::Windows() {
  return p_->desktop.Windows();
}

}  // namespace velquo
