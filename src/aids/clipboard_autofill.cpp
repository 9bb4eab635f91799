/*
 * Carries out the editor's clipboard auto-fill. The shared flag holds the switch's state, and
 * `Listen` registers a clipboard watch that calls `Fill` on each change. `Fill` passes the content
 * to the sink's callbacks, and callbacks left empty are skipped. `watch_` stays 0 while no watch
 * is held, so repeated `SwitchOn` or `Resume` calls register only one watch, and `SwitchOff` or
 * the destructor drops it once.
 */
#include "aids/clipboard_autofill.h"

#include "content/chat_format.h"
#include "content/markup.h"
#include "platform/clipboard.h"
#include "platform/shell.h"
#include "platform/window_system.h"

namespace velquo {

ClipboardAutofill::ClipboardAutofill(AutofillFlag& flag, Clipboard& clipboard,
                                     WindowSystem& windows, Shell& shell, AutofillSink sink)
    : flag_(flag),
      clipboard_(clipboard),
      windows_(windows),
      shell_(shell),
      sink_(std::move(sink)) {}

ClipboardAutofill::~ClipboardAutofill() {
  StopListening();
}

void ClipboardAutofill::SwitchOn() {
  flag_.on = true;
  Listen();
  Fill();
}

void ClipboardAutofill::SwitchOff() {
  flag_.on = false;
  StopListening();
}

bool ClipboardAutofill::Resume(bool fillNow) {
  if (!flag_.on) return false;
  Listen();
  if (fillNow) Fill();
  return true;
}

std::string_view ClipboardAutofill::HintKind() const {
  return flag_.on ? notice::kWarning : notice::kSuccess;
}

std::string_view ClipboardAutofill::HintText() const {
  return flag_.on ? kHintWhenOn : kHintWhenOff;
}

void ClipboardAutofill::Fill() {
  // The pointer tells where the copy was made: it is still over WeChat right after a copy
  // there.
  const WindowId under = windows_.WindowAt(windows_.CursorPos());
  std::string text;
  // A 0 id means no window was found under the pointer, and then the plain text is used. A missing
  // text becomes an empty string, which still replaces the box.
  if (under != 0 && windows_.ClassName(under) == kWeChatClass) {
    SplitContent split = SplitAttachments(FromWeChatClipboard(clipboard_));
    if (sink_.addFile) {
      for (const std::string& path : split.paths) sink_.addFile(path);
    }
    text = std::move(split.text);
  } else {
    text = clipboard_.Text().value_or("");
  }
  if (sink_.replaceText) sink_.replaceText(text);
  // The notice is shown on every fill, even when the text was empty.
  shell_.ShowToast(notice::kSuccess, kFilledNotice);
}

void ClipboardAutofill::Listen() {
  if (watch_ == 0) watch_ = clipboard_.WatchChanges([this] { Fill(); });
}

void ClipboardAutofill::StopListening() {
  if (watch_ == 0) return;
  clipboard_.UnwatchChanges(watch_);
  watch_ = 0;
}

}  // namespace velquo
