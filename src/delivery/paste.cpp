#include "delivery/paste.h"

#include <chrono>

#include "common/serial_worker.h"
#include "content/chat_format.h"
#include "delivery/keys.h"
#include "delivery/switch_settings.h"
#include "platform/clipboard.h"
#include "platform/input_synth.h"
#include "platform/shell.h"
#include "platform/ui_thread.h"
#include "platform/window_system.h"

namespace velquo {
namespace {

using namespace std::chrono_literals;

// Bounds of the waits for other programs; each wait ends as soon as its event is seen.
constexpr auto kFocusWait = 100ms;
// A starved target can take a second to read the paste, and a key sent before it does may be
// taken by the nested event loops some clients run while they look at the clipboard.
constexpr auto kFetchWait = 2000ms;
// How long a target may go on reading our formats, once it has begun, before we go on anyway.
constexpr auto kReadingWait = 2000ms;
// The restored main window may still cover the drop point for the X server; how long, and how
// often, the drop target is looked for again.
constexpr auto kDropRetryStep = 5ms;
constexpr int kDropRetries = 40;

constexpr std::string_view kOfferTitle = "粘贴成功";
constexpr std::string_view kOfferText =
    "还可以进一步为此应用添加后置操作，比如粘贴后按下回车键之类...\r\n\r\n添加后不会再弹此提示";
constexpr std::string_view kOfferButtons = "添加&&取消";

constexpr std::string_view kClipboardBusy = "剪贴板不可用，短语未粘贴";
constexpr std::string_view kTargetGone = "找不到要粘贴的窗口，短语未粘贴";

std::string FilesOf(const PhraseToDeliver& phrase) {
  return "\r\n" + phrase.fileColumn;
}

// Until another application has fetched the offer more than `since` times (within
// kFetchWait) and then asked nothing more for `quiet` (within kReadingWait of that fetch): a
// client may read several of our formats in turn, and a key sent between two of its requests
// would still overtake the paste. False when nothing was fetched.
bool WaitForWholeFetch(Clipboard& clipboard, std::uint64_t since, std::chrono::milliseconds quiet) {
  if (!clipboard.WaitForFetch(since, kFetchWait)) return false;
  const auto deadline = std::chrono::steady_clock::now() + kReadingWait;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left <= 0ms) return true;
    if (!clipboard.WaitForFetch(clipboard.FetchCount(), std::min(quiet, left))) return true;
  }
}

}  // namespace

void PasteDelivery::DeliverFromList(const PhraseToDeliver& phrase) {
  TargetRecord target = p_.targets.LastClicked();
  p_.lane.Post([this, phrase, target] {
    if (std::optional<Session> session = PasteByKeyboard(phrase, target)) Complete(*session, true);
  });
}

void PasteDelivery::DeliverFromMatches(const PhraseToDeliver& phrase) {
  TargetRecord target = p_.targets.SelectionSource();
  p_.lane.Post([this, phrase, target] {
    if (std::optional<Session> session = PasteByKeyboard(phrase, target)) {
      Complete(*session, false);
    }
    p_.shell.HideMatchWindow();
  });
}

void PasteDelivery::DeliverFromSearch(const PhraseToDeliver& phrase, const TargetRecord& target,
                                      bool clipboardOnly) {
  p_.lane.Post([this, phrase, target, clipboardOnly] {
    if (clipboardOnly) {
      // The phrase stays on the clipboard for the agent to paste: nothing is given back.
      if (Prepare(phrase, target)) Pasted(phrase);
      p_.targets.Activate(target.window);
      return;
    }
    if (std::optional<Session> session = PasteByKeyboard(phrase, target)) {
      Complete(*session, false);
    }
  });
}

void PasteDelivery::ReturnFocus(const TargetRecord& target) {
  p_.lane.Post([this, target] { p_.targets.Activate(target.window); });
}

void PasteDelivery::DeliverOnDrop(Point drop, const PhraseToDeliver& phrase) {
  p_.lane.Post([this, drop, phrase] {
    TargetRecord target = DropTargetAt(drop);
    // A drop back onto our own windows pastes nothing: the agent let go where it started.
    std::optional<Session> session;
    if (!p_.targets.IsOwnWindow(target.window)) session = Prepare(phrase, target);
    if (session) {
      p_.input.MovePointer(drop);
      p_.input.LeftDown();
      p_.input.LeftUp();
      // The click places the caret, but the window manager hands the focus over on its own
      // time, and keys sent before would go to the window that had it (our own, pressed at the
      // start of the drag).
      session->focused = p_.windows.WaitUntilActive(target.window, kFocusWait);
      if (!session->focused && p_.targets.Activate(p_.windows.RootOwner(target.window))) {
        session->focused = p_.windows.WaitUntilActive(target.window, kFocusWait);
      }
      PressPaste(*session);
      Pasted(phrase);
    }
    // The drag removed both hooks; they come back whether or not anything was pasted.
    p_.ui.PostMessage(MainMessage::InstallLastClickedHook);
    if (session) Complete(*session, true);
    if (p_.switches.selectionMatching && resumeSelectionMatching) {
      p_.ui.Post(resumeSelectionMatching);
    }
  });
}

void PasteDelivery::Complete(Session& session, bool offer) {
  const TargetRecord& target = session.target;
  const bool listed = p_.targets.CountKnown(target.fileName) >= 1;
  const std::vector<PasteStep>& steps = session.plan.steps;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const PasteStep& step = steps[i];
    if (i > 0) {
      // The next offer replaces the one the target may still be reading, as giving the
      // clipboard back would.
      if (!FetchedAndStillThere(session, quietBeforeReplacing) || !Offer(session, step)) break;
      PressPaste(session);
    }
    const std::string postAction = step.postAction ? PostActionOf(target) : std::string();
    if (step.keyAfter.empty() && postAction.empty()) continue;
    if (!FetchedAndStillThere(session, quietAfterFetch)) break;
    if (!step.keyAfter.empty()) ReplayCombo(p_.input, step.keyAfter);
    if (!postAction.empty()) ReplayCombo(p_.input, postAction);
  }
  if (std::string notice = LeftOverNotice(session.plan); !notice.empty()) {
    p_.shell.ShowToast(notice::kWarning, notice);
  }
  if (offer && !listed) {
    // The keys are already queued to the target, and the clipboard keeps answering its fetch
    // while the box is open.
    MessageRequest request;
    request.title = kOfferTitle;
    request.text = kOfferText;
    request.buttons = kOfferButtons;
    if (p_.shell.AskMessage(request) == 0) p_.targets.AddApp(target.fileName, target.path);
  }
  if (session.saved.text || session.saved.html || !session.saved.files.empty() ||
      !session.saved.formats.empty()) {
    // Given back only once the target has the paste, and never over what the agent copied.
    WaitForWholeFetch(p_.clipboard, session.fetchesBeforePaste, quietBeforeReplacing);
    if (p_.clipboard.ChangeCount() == session.ourChange) p_.clipboard.Set(session.saved);
  }
}

std::string PasteDelivery::PostActionOf(const TargetRecord& target) {
  if (!p_.switches.postAction) return {};
  std::string cmd = p_.targets.CmdOf(target.fileName);
  return cmd == kNoPostAction ? std::string() : cmd;
}

bool PasteDelivery::FetchedAndStillThere(const Session& session, std::chrono::milliseconds quiet) {
  // The target fetches the pasted content from us after it sees Ctrl+V; a key sent before
  // that could send the message without it. Past the bound, go ahead anyway.
  WaitForWholeFetch(p_.clipboard, session.fetchesBeforePaste, quiet);
  // Unless the agent has turned to another window meanwhile: the keys would land there, and
  // an Enter would send whatever is typed in it.
  return !session.focused || p_.windows.WaitUntilActive(session.target.window, 0ms);
}

std::optional<PasteDelivery::Session> PasteDelivery::Prepare(const PhraseToDeliver& phrase,
                                                             const TargetRecord& target) {
  Session session;
  session.target = target;
  const PasteProfile profile =
      ChooseProfile(target.className, target.fileName, p_.targets.ProfileOf(target.fileName));
  session.plan = PlanPaste(profile, target.className, phrase.text, FilesOf(phrase));
  session.saved = p_.clipboard.Snapshot();
  if (Offer(session, session.plan.steps.front())) return session;
  // Ctrl+V now would paste whatever the clipboard held before.
  p_.shell.ShowToast(notice::kError, kClipboardBusy);
  return std::nullopt;
}

bool PasteDelivery::Offer(Session& session, const PasteStep& step) {
  if (!p_.clipboard.Set(step.offer) && !(step.fallback && p_.clipboard.Set(*step.fallback))) {
    return false;
  }
  session.ourChange = p_.clipboard.ChangeCount();
  return true;
}

std::optional<PasteDelivery::Session> PasteDelivery::PasteByKeyboard(const PhraseToDeliver& phrase,
                                                                     const TargetRecord& target) {
  // Our own windows never receive a phrase, whatever state they are in.
  if (p_.targets.IsOwnWindow(target.window) || !p_.targets.Activate(target.window)) {
    // Keys now would go to whatever window has the focus.
    p_.shell.ShowToast(notice::kError, kTargetGone);
    return std::nullopt;
  }
  std::optional<Session> session = Prepare(phrase, target);
  if (!session) return std::nullopt;
  session->focused = p_.windows.WaitUntilActive(target.window, kFocusWait);
  PressPaste(*session);
  Pasted(phrase);
  return session;
}

void PasteDelivery::PressPaste(Session& session) {
  session.fetchesBeforePaste = p_.clipboard.FetchCount();
  PressWithCtrl(p_.input, vk::kV);
}

void PasteDelivery::Pasted(const PhraseToDeliver& phrase) {
  if (pasted && phrase.phraseId > 0) pasted(phrase.phraseId);
}

TargetRecord PasteDelivery::DropTargetAt(Point drop) {
  TargetRecord target = p_.targets.DropTargetAt(drop);
  for (int i = 0; i < kDropRetries && p_.targets.IsOwnWindow(target.window); ++i) {
    // No event tells when the X server has moved the restored main window away.
    p_.sleep(kDropRetryStep);
    target = p_.targets.DropTargetAt(drop);
  }
  return target;
}

}  // namespace velquo
