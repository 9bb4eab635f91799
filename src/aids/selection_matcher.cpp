#include "aids/selection_matcher.h"

#include <chrono>
#include <string>
#include <utility>

#include "common/scope_exit.h"
#include "common/serial_worker.h"
#include "content/chat_format.h"
#include "delivery/keys.h"
#include "delivery/switch_settings.h"
#include "delivery/target_apps.h"
#include "platform/clipboard.h"
#include "platform/input_synth.h"
#include "platform/key_watcher.h"
#include "platform/shell.h"
#include "platform/window_system.h"
#include "store/phrase_search.h"

namespace velquo {
namespace {

using namespace std::chrono_literals;

// A key held down is reported again this often; such a key never toggles.
constexpr int kHeldIntervalMs = 250;
// Two presses this far apart (both ends included) are a double press.
constexpr std::int64_t kDoublePressMinMs = 100;
constexpr std::int64_t kDoublePressMaxMs = 300;

// The application takes the selection while it handles the press, the drag or the release;
// one that has not taken it this long after the release selected nothing.
constexpr auto kSelectionWait = 200ms;
// An owner that has not answered by then shows nothing.
constexpr auto kAnswerWait = 200ms;
// The copy ends as soon as the clipboard changes; an application that does not copy is given
// up on after this (a busy machine's application may take a few frames to copy).
constexpr auto kCopyWait = 300ms;

constexpr std::string_view kOnNotice = "划词搜索已开启";
constexpr std::string_view kOffNotice = "划词搜索已关闭";

}  // namespace

SelectionMatcher::SelectionMatcher(Ports ports) : p_(std::move(ports)) {}

void SelectionMatcher::StartKeyWatcher() {
  p_.keys.Install(vk::kCapital, kHeldIntervalMs,
                  [this](const KeyNotice& notice) { KeyNotification(notice); });
}

void SelectionMatcher::KeyNotification(const KeyNotice& notice) {
  if (notice.vk != vk::kCapital) return;
  if (notice.held) {
    // A press held this long was not a tap: it starts no double press.
    lastPress_.reset();
    return;
  }
  const std::optional<std::int64_t> previous = std::exchange(lastPress_, notice.timeMs);
  if (!previous) return;
  const std::int64_t since = notice.timeMs - *previous;
  if (since < kDoublePressMinMs || since > kDoublePressMaxMs) return;
  // A third quick press starts a new pair rather than toggling back.
  lastPress_.reset();
  Toggle();
}

void SelectionMatcher::Toggle() {
  bool on = !p_.switches.selectionMatching;
  p_.shell.ShowToast(notice::kPlain, on ? kOnNotice : kOffNotice);
  SetHook(on);
  p_.switches.selectionMatching = on;
  if (onToggled) onToggled(on);
}

void SelectionMatcher::SetEnabled(bool on) {
  p_.switches.selectionMatching = on;
  SetHook(on);
}

void SelectionMatcher::SetHook(bool on) {
  if (on && !p_.hook.Installed()) {
    p_.hook.Install([this](const MouseEvent& event) { OnMouse(event); });
  } else if (!on && p_.hook.Installed()) {
    p_.hook.Remove();
  }
}

void SelectionMatcher::Resume() {
  if (p_.switches.selectionMatching) SetHook(true);
}

void SelectionMatcher::OnMouse(const MouseEvent& event) {
  bool down = event.kind == MouseEvent::Kind::LeftDown;
  if (!down && event.kind != MouseEvent::Kind::LeftUp) return;
  WindowId root = p_.windows.RootOwner(p_.windows.WindowAt(event.pos));
  if (down) {
    // A press in our own windows is refused and leaves the previous press as it was.
    if (p_.targets.RecordSelectionSource(root)) {
      pressPoint_ = event.pos;
      selectionAtPress_ = p_.clipboard.SelectionChangeCount();
    }
    return;
  }
  if (!pressPoint_ || event.pos == *pressPoint_) return;  // a click, not a selection
  if (p_.targets.IsOwnSelectionWindow(root)) return;
  if (p_.targets.CountKnown(p_.targets.SelectionSource().fileName) < 1) return;
  p_.lane.Post([this, since = selectionAtPress_] { SearchSelection(since); });
}

void SelectionMatcher::SearchSelection(std::uint64_t since) {
  // A selection taken before the press is an older one, not what the agent just selected: an
  // application that keeps no selection of its own can still copy what is selected in it.
  if (!p_.clipboard.WaitForSelectionChange(since, kSelectionWait)) return CopyAndSearch();
  if (std::optional<std::string> text = p_.clipboard.SelectionText(kAnswerWait)) {
    p_.search.SearchForSelection(*text);
  }
}

void SelectionMatcher::CopyAndSearch() {
  std::string saved = p_.clipboard.Text().value_or("");
  if (!saved.empty()) TextToClipboard(p_.clipboard, "");
  // The agent's text comes back however the copy or the search ends.
  ScopeExit restore([&] {
    if (!saved.empty()) TextToClipboard(p_.clipboard, saved);
  });
  const std::uint64_t cleared = p_.clipboard.ChangeCount();
  PressWithCtrl(p_.input, vk::kC);
  // Without a change nothing was copied, and what the clipboard holds is not the selection.
  if (!p_.clipboard.WaitForChange(cleared, kCopyWait)) return;
  p_.search.SearchForSelection(p_.clipboard.Text().value_or(""));
}

}  // namespace velquo
