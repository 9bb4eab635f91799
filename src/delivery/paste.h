#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "delivery/target_apps.h"
#include "platform/geometry.h"

namespace velquo {

class Clipboard;
class InputSynth;
class SerialWorker;
class Shell;
class UiThread;
class WindowSystem;
struct SwitchSettings;

// A phrase on its way to another application: its text as the list shows it and its file
// column as stored.
struct PhraseToDeliver {
  std::string text;
  std::string fileColumn;
  int phraseId = 0;  // 0: not known (its use is not counted)
};

// Puts a phrase into another application as if the agent had pasted it: the clipboard in the
// best format the target understands, the target focused, Ctrl+V, then the application's
// post-action, or the offer to register an application seen for the first time.
//
// Every delivery runs on `lane`, one after another, so a second gesture never interleaves its
// clipboard or keys with the first; the UI thread only posts and never waits.
class PasteDelivery {
 public:
  struct Ports {
    Clipboard& clipboard;
    WindowSystem& windows;
    InputSynth& input;
    Shell& shell;
    UiThread& ui;
    TargetApps& targets;
    const SwitchSettings& switches;
    SerialWorker& lane;
    std::function<void(std::chrono::milliseconds)> sleep;  // on the lane
  };

  explicit PasteDelivery(Ports ports) : p_(ports) {}

  // Called on the UI thread after a drop has been pasted, when word-selection matching is
  // on, to bring back its hook, which the drag suspended (DragInput::DropPasted).
  std::function<void()> resumeSelectionMatching;
  // Told (on the lane) of every phrase pasted, by any gesture, to count its use; must not
  // wait for anything.
  std::function<void(int phraseId)> pasted;

  // The clipboard step of every gesture. `files` is "\r\n" + the file column. False when the
  // clipboard could not be taken.
  bool PrepareClipboard(std::string_view text, std::string_view files,
                        std::string_view targetClass);

  // Double-click on a card (with double-click input on): into the application clicked last.
  void DeliverFromList(const PhraseToDeliver& phrase);
  // Click on a match result: into the window the text was selected in, without the offer;
  // hides the results window afterwards.
  void DeliverFromMatches(const PhraseToDeliver& phrase);
  // Release that ends a drag, after the main window has been restored: into the window under
  // `drop`, clicked there first to place the caret. Posts MainMessage::InstallLastClickedHook.
  void DeliverOnDrop(Point drop, const PhraseToDeliver& phrase);
  // Enter in the keyboard-search pop-up: into `target`, the window that had the focus before
  // the hotkey, without the offer; with `clipboardOnly` the phrase only goes onto the
  // clipboard and the focus goes back.
  void DeliverFromSearch(const PhraseToDeliver& phrase, const TargetRecord& target,
                         bool clipboardOnly);
  // Escape in the pop-up: the focus goes back to `target`, nothing is pasted.
  void ReturnFocus(const TargetRecord& target);

  // After Ctrl+V (on the lane): the registration offer when `offer` and the application is
  // not listed, otherwise the post-action when the switch is on. `focused`: the target was
  // seen to have the keyboard focus at Ctrl+V.
  void AfterPaste(const TargetRecord& target, bool offer, bool focused);

 private:
  // PrepareClipboard for a phrase, telling the agent when the clipboard could not be taken.
  bool Prepare(const PhraseToDeliver& phrase, std::string_view targetClass);
  // Focuses the target and pastes there: whether it was seen to have the focus at Ctrl+V;
  // nothing (with a notice) when nothing was pasted.
  std::optional<bool> PasteByKeyboard(const PhraseToDeliver& phrase, const TargetRecord& target);
  TargetRecord DropTargetAt(Point drop);
  void Pasted(const PhraseToDeliver& phrase);
  // Whether `w` belongs to one of the program's own top-level windows.
  bool IsOwnWindow(WindowId w);

  Ports p_;
};

}  // namespace velquo
