#include "delivery/paste.h"

#include <algorithm>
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
constexpr auto kFetchWait = 500ms;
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

}  // namespace

bool PasteDelivery::PrepareClipboard(std::string_view text, std::string_view files,
                                     std::string_view targetClass) {
  bool ok = TextToClipboard(p_.clipboard, text);
  if (text.empty()) ok = FilesToClipboard(p_.clipboard, files);
  AppKind kind = KindOf(targetClass);
  if (kind.empty()) return ok;
  std::string markup = std::string(text) + std::string(files);
  // Without the chat format the text still arrives; the attachments do not.
  return ToChatFormat(p_.clipboard, kind, markup) || TextToClipboard(p_.clipboard, text);
}

void PasteDelivery::DeliverFromList(const PhraseToDeliver& phrase) {
  TargetRecord target = p_.targets.LastClicked();
  p_.lane.Post([this, phrase, target] {
    if (std::optional<bool> focused = PasteByKeyboard(phrase, target)) {
      AfterPaste(target, true, *focused);
    }
  });
}

void PasteDelivery::DeliverFromMatches(const PhraseToDeliver& phrase) {
  TargetRecord target = p_.targets.SelectionSource();
  p_.lane.Post([this, phrase, target] {
    if (std::optional<bool> focused = PasteByKeyboard(phrase, target)) {
      AfterPaste(target, false, *focused);
    }
    p_.shell.HideMatchWindow();
  });
}

void PasteDelivery::DeliverFromSearch(const PhraseToDeliver& phrase, const TargetRecord& target,
                                      bool clipboardOnly) {
  p_.lane.Post([this, phrase, target, clipboardOnly] {
    if (clipboardOnly) {
      if (Prepare(phrase, target.className)) Pasted(phrase);
      p_.targets.Activate(target.window);
      return;
    }
    if (std::optional<bool> focused = PasteByKeyboard(phrase, target)) {
      AfterPaste(target, false, *focused);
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
    bool pasted = !IsOwnWindow(target.window) && Prepare(phrase, target.className);
    bool focused = false;
    if (pasted) {
      p_.input.MovePointer(drop);
      p_.input.LeftDown();
      p_.input.LeftUp();
      // The click places the caret, but the window manager hands the focus over on its own
      // time, and keys sent before would go to the window that had it (our own, pressed at the
      // start of the drag).
      focused = p_.windows.WaitUntilActive(target.window, kFocusWait);
      if (!focused && p_.targets.Activate(p_.windows.RootOwner(target.window))) {
        focused = p_.windows.WaitUntilActive(target.window, kFocusWait);
      }
      PressWithCtrl(p_.input, vk::kV);
      Pasted(phrase);
    }
    // The drag removed both hooks; they come back whether or not anything was pasted.
    p_.ui.PostMessage(MainMessage::InstallLastClickedHook);
    if (pasted) AfterPaste(target, true, focused);
    if (p_.switches.selectionMatching && resumeSelectionMatching) {
      p_.ui.Post(resumeSelectionMatching);
    }
  });
}

void PasteDelivery::AfterPaste(const TargetRecord& target, bool offer, bool focused) {
  if (offer && p_.targets.CountKnown(target.fileName) < 1) {
    // No pause before the box: the keys are already queued to the target, and the clipboard
    // keeps answering its fetch while the box is open.
    MessageRequest request;
    request.title = kOfferTitle;
    request.text = kOfferText;
    request.buttons = kOfferButtons;
    if (p_.shell.AskMessage(request) == 0) p_.targets.AddApp(target.fileName, target.path);
    return;
  }
  if (!p_.switches.postAction) return;
  std::string cmd = p_.targets.CmdOf(target.fileName);
  if (cmd.empty() || cmd == kNoPostAction) return;
  // The target fetches the pasted content from us after it sees Ctrl+V; a key sent before
  // that could send the message without it. Past the bound, go ahead anyway.
  p_.clipboard.WaitUntilFetched(kFetchWait);
  // Unless the agent has turned to another window meanwhile: the keys would land there, and
  // an Enter would send whatever is typed in it.
  if (focused && !p_.windows.WaitUntilActive(target.window, 0ms)) return;
  ReplayCombo(p_.input, cmd);
}

bool PasteDelivery::Prepare(const PhraseToDeliver& phrase, std::string_view targetClass) {
  if (PrepareClipboard(phrase.text, FilesOf(phrase), targetClass)) return true;
  // Ctrl+V now would paste whatever the clipboard held before.
  p_.shell.ShowToast(notice::kError, kClipboardBusy);
  return false;
}

std::optional<bool> PasteDelivery::PasteByKeyboard(const PhraseToDeliver& phrase,
                                                   const TargetRecord& target) {
  if (!p_.targets.Activate(target.window)) {
    // Keys now would go to whatever window has the focus.
    p_.shell.ShowToast(notice::kError, kTargetGone);
    return std::nullopt;
  }
  if (!Prepare(phrase, target.className)) return std::nullopt;
  const bool focused = p_.windows.WaitUntilActive(target.window, kFocusWait);
  PressWithCtrl(p_.input, vk::kV);
  Pasted(phrase);
  return focused;
}

void PasteDelivery::Pasted(const PhraseToDeliver& phrase) {
  if (pasted && phrase.phraseId > 0) pasted(phrase.phraseId);
}

TargetRecord PasteDelivery::DropTargetAt(Point drop) {
  TargetRecord target = p_.targets.DropTargetAt(drop);
  for (int i = 0; i < kDropRetries && IsOwnWindow(target.window); ++i) {
    // No event tells when the X server has moved the restored main window away.
    p_.sleep(kDropRetryStep);
    target = p_.targets.DropTargetAt(drop);
  }
  return target;
}

bool PasteDelivery::IsOwnWindow(WindowId w) {
  if (w == 0) return false;
  std::vector<WindowId> own = p_.shell.OwnWindows();
  return std::ranges::find(own, p_.windows.RootOwner(w)) != own.end();
}

}  // namespace velquo
