#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "delivery/paste_profile.h"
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
// best format the target understands (the steps of its profile), the target focused, Ctrl+V,
// then the application's post-action, or the offer to register an application seen for the
// first time. Afterwards the clipboard gets back what it held before, unless the agent
// copied something meanwhile.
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

  // How long a target that fetches several of our formats in turn may pause between two
  // requests before its paste counts as whole. A test whose target fetches at once, and
  // only once, may set it to zero.
  std::chrono::milliseconds quietAfterFetch{40};
  // How long the target's requests must have paused before the clipboard changes under it:
  // the next step's offer, or the agent's clipboard given back. A browser reads the text,
  // then the HTML, with pauses of 50 ms and more on a busy machine, and drops the whole paste
  // when the clipboard changes in between. A test whose target fetches at once, and only
  // once, may set it to zero.
  std::chrono::milliseconds quietBeforeReplacing{300};

 private:
  // One delivery under way: its steps and what the clipboard held before.
  struct Session {
    TargetRecord target;
    PastePlan plan;
    ClipboardContent saved;
    std::uint64_t ourChange = 0;  // the clipboard's change count after our last offer
    // The last offer's fetches when its Ctrl+V was sent. Those before are no paste: a
    // clipboard manager reads every new content as it comes.
    std::uint64_t fetchesBeforePaste = 0;
    bool focused = false;  // the target was seen to have the focus at the first Ctrl+V
  };

  // Plans the paste and puts its first offer on the clipboard, telling the agent when the
  // clipboard could not be taken.
  std::optional<Session> Prepare(const PhraseToDeliver& phrase, const TargetRecord& target);
  bool Offer(Session& session, const PasteStep& step);
  // Ctrl+V into the target, for the offer on the clipboard.
  void PressPaste(Session& session);
  // Focuses the target and pastes the first step there; nothing (with a notice) when nothing
  // was pasted.
  std::optional<Session> PasteByKeyboard(const PhraseToDeliver& phrase, const TargetRecord& target);
  // After the first Ctrl+V: every step's keys and the later steps, then the registration
  // offer when `offer` and the application is not listed, then the clipboard given back.
  void Complete(Session& session, bool offer);
  // The application's post-action when the switch is on; empty when it has none.
  std::string PostActionOf(const TargetRecord& target);
  // Waits until the target has fetched the offer and then asked nothing more for `quiet`,
  // bounded; then whether keys may still go to it (the agent has not turned to another window).
  bool FetchedAndStillThere(const Session& session, std::chrono::milliseconds quiet);
  TargetRecord DropTargetAt(Point drop);
  void Pasted(const PhraseToDeliver& phrase);

  Ports p_;
};

}  // namespace velquo
