/*
 * Holds the desktop input aids behind the InputAids pointer to Parts. Parts builds the X11 and Qt
 * ports first and then the aids that take references to them, in member declaration order.
 * Main-window gestures reach DragInput through the seams filled in WireGestures, and phrases go
 * out through PasteDelivery, whose pastes run on the serial lane. The match and search pop-ups are
 * created on first use, delete themselves on close, and are tracked by QPointer so that they are
 * made again afterwards. RemoveHooks runs before the windows go, and the destructor of Parts waits
 * until every worker is idle.
 */
#include "app/input_aids.h"

#include <QApplication>
#include <QCursor>
#include <QPointer>

#include "aids/dock_controller.h"
#include "aids/drag_input.h"
#include "aids/hotkey_search.h"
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
#include "store/keyboard_search.h"
#include "store/phrase_search.h"
#include "ui/main_window/main_window.h"
#include "ui/match_window/match_window.h"
#include "ui/qt_shell.h"
#include "ui/search_window/search_window.h"
#include "ui/toolkit/palette.h"

namespace velquo {

struct InputAids::Parts {
  // Members are initialised in declaration order, not in the order of this list: the ports and
  // workers come before the aids that use them. The lambda given to `search` reads keyboardSearch,
  // which is constructed later, so it must not be called during construction.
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
        search(store, shell, ui, [this] { return keyboardSearch.Uses(); }),
        paste({clipboard, desktop.Windows(), desktop.Input(), shell, ui, targets, switches, lane,
               SleepFor}),
        selection({switches, *selectionHook, desktop.Keys(), targets, desktop.Windows(), clipboard,
                   desktop.Input(), search, shell, lane}),
        docking({switches, desktop.WindowEvents(), desktop.Windows(), targets, store, shell,
                 dockWorker}),
        drag({switches, shell, desktop.Windows(), targets, *dragHook, *lastClickedHook,
              pointerTimer, followTimer},
             DragSeams()),
        keyboardSearch(store, KeyboardSearch::Today),
        hotkeySearch({desktop.Hotkey(), desktop.Windows(), targets, store, keyboardSearch, shell,
                      ui, searchWorker}),
        picker(*pickHook, desktop.Windows(), targets, store, shell) {
    // After a paste, the resume hook tells the drag input that the drop was pasted.
    paste.resumeSelectionMatching = [this] { drag.DropPasted(); };
    // Counted apart from the lane: a slow write never holds up the next paste.
    paste.pasted = [this](int id) { useWorker.Post([this, id] { keyboardSearch.RecordUse(id); }); };
    // The refreshed index reaches the search pop-up only while it exists.
    hotkeySearch.indexRefreshed = [this] {
      if (searchWindow) searchWindow->Update(keyboardSearch.Index(), keyboardSearch.Uses());
    };
  }

  // The workers run tasks that reach into the aids below them; they finish before any aid
  // goes. A paste may count a use, so the use worker drains last.
  ~Parts() {
    lane.WaitIdle();
    dockWorker.WaitIdle();
    searchWorker.WaitIdle();
    useWorker.WaitIdle();
  }

  // Each seam calls a sibling member through `this`, so the seams stay valid only as long as
  // Parts.
  DragInput::Seams DragSeams() {
    DragInput::Seams seams;
    seams.deliverOnDrop = [this](Point drop, const PhraseToDeliver& phrase) {
      paste.DeliverOnDrop(drop, phrase);
    };
    seams.deliverFromList = [this](const PhraseToDeliver& phrase) {
      paste.DeliverFromList(phrase);
    };
    seams.openEditor = [this](int card) {
      // The main window may be gone, in which case QPointer reads null and the request is dropped.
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
        // Only visible windows count, matched by object name exactly as written.
        if (widget->isVisible() && (name == "EditWindow" || name == "SetingWindow")) return true;
      }
      return false;
    };
    return seams;
  }

  // Returns an empty phrase when there is no main window or the card has no phrase.
  PhraseToDeliver CardPhrase(int card) const {
    PhraseToDeliver phrase;
    if (!window) return phrase;
    if (std::optional<Phrase> p = window->PhraseOfCard(card)) {
      phrase.text = p->content;
      phrase.fileColumn = p->file;
      phrase.phraseId = p->id;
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
  QPointer<SearchWindow> searchWindow;
  TargetRecord searchTarget;  // where the pop-up's phrase goes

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
  SerialWorker searchWorker;
  SerialWorker useWorker;

  TargetApps targets;
  PhraseSearch search;
  PasteDelivery paste;
  SelectionMatcher selection;
  DockController docking;
  DragInput drag;
  KeyboardSearch keyboardSearch;
  HotkeySearch hotkeySearch;
  AppPicker picker;
};

InputAids::InputAids(PhraseStore& store, QtShell& shell, QtUiThread& ui, SwitchSettings& switches,
                     IconCache* icons)
    : p_(std::make_unique<Parts>(store, shell, ui, switches, icons)) {}

// Hooks are removed here, before p_ is destroyed and the workers are drained. The desktop also
// calls RemoveHooks itself before releasing the windows, so this is a second call.
InputAids::~InputAids() {
  RemoveHooks();
}

void InputAids::WireGestures(MainWindowSeams& seams) {
  // The lambdas hold the raw Parts pointer, which stays valid for the life of this InputAids.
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

void InputAids::StartHotkeySearch() {
  // The pop-up callback is set before Start, so the first hotkey press already has somewhere to
  // go.
  p_->hotkeySearch.openPopup = [this](const TargetRecord& target) { OpenSearch(target); };
  p_->hotkeySearch.Start();
}

void InputAids::InstallLastClickedHook() {
  p_->drag.InstallLastClickedHook();
}

void InputAids::ShowMatches() {
  Parts* p = p_.get();
  // On the first call, or after the window was closed and deleted, a new window is made and
  // registered with the shell.
  if (!p->matchWindow) {
    p->matchWindow =
        new MatchWindow(p->shell, p->icons, Palette::Standard(), [p](const MatchEntry& entry) {
          p->paste.DeliverFromMatches({entry.content, entry.file, entry.id});
        });
    p->matchWindow->setAttribute(Qt::WA_DeleteOnClose);
    p->shell.SetMatchWindow(p->matchWindow);
  }
  // Shows the current search results at the pointer's position.
  p->matchWindow->ShowResults(p->search.Results(), QCursor::pos());
}

void InputAids::OpenSearch(const TargetRecord& target) {
  Parts* p = p_.get();
  // Stored before the window opens: the deliver and cancel actions read the target when they run,
  // so a reused window sends the phrase to the latest target.
  p->searchTarget = target;
  if (!p->searchWindow) {
    SearchWindow::Actions actions;
    actions.deliver = [p](const Phrase& phrase, bool clipboardOnly) {
      p->paste.DeliverFromSearch({phrase.content, phrase.file, phrase.id}, p->searchTarget,
                                 clipboardOnly);
    };
    actions.cancel = [p] { p->paste.ReturnFocus(p->searchTarget); };
    p->searchWindow = new SearchWindow(p->shell, p->icons, Palette::Standard(), actions);
    p->searchWindow->setAttribute(Qt::WA_DeleteOnClose);
  }
  p->searchWindow->Open(p->keyboardSearch.Index(), p->keyboardSearch.Uses(), QCursor::pos());
  // As a pager asks: window managers that keep new windows from taking the focus obey it.
  p->desktop.Windows().Activate(p->searchWindow->winId());
}

void InputAids::RemoveHooks() {
  // Removes the drag hooks, the selection hook, the docking event hook, any pick in progress, the
  // key watcher and the hotkey.
  p_->drag.RemoveHooks();
  p_->selection.SetHook(false);
  p_->docking.StopEventHook();
  p_->picker.Cancel();
  p_->desktop.Keys().Remove();
  p_->desktop.Hotkey().Remove();
}

SelectionMatcher& InputAids::Selection() {
  return p_->selection;
}

HotkeySearch& InputAids::Hotkey() {
  return p_->hotkeySearch;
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
