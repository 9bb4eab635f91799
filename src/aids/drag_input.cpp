#include "aids/drag_input.h"

#include "aids/drag_card.h"
#include "content/markup.h"
#include "delivery/switch_settings.h"
#include "delivery/target_apps.h"
#include "platform/shell.h"
#include "platform/timer.h"
#include "platform/window_system.h"

namespace velquo {
namespace {

constexpr int kPointerPeriodMs = 80;
constexpr int kFollowPeriodMs = 10;
constexpr int kPreviewSize = 300;
// Where the card hangs from the pointer while it follows it.
constexpr Point kGrip{5, 25};

}  // namespace

bool DragInput::InDragZone() {
  return p_.windows.CursorPos().x - p_.shell.PhraseListOrigin().x < kDragZone;
}

void DragInput::RowEntered(const PhraseToDeliver& phrase) {
  if (!p_.switches.dragInput) return;
  p_.pointerTimer.Start(kPointerPeriodMs, [this] { PointerTick(); });
  if (!InDragZone()) {
    p_.shell.ShowToast(notice::kPlain, SummaryText(phrase.text, phrase.fileColumn), kPreviewSize);
  }
}

void DragInput::PointerTick() {
  p_.shell.SetPhraseListMoveCursor(p_.switches.dragInput && InDragZone());
}

void DragInput::RowLeft() {
  // A timer started before drag input was switched off is still stopped here, or the move
  // pointer would stay on the list.
  if (!p_.switches.dragInput && !p_.pointerTimer.Active()) return;
  p_.shell.CloseToast();
  p_.pointerTimer.Stop();
  p_.shell.SetPhraseListMoveCursor(false);
}

void DragInput::PressOnRow(const PhraseToDeliver& phrase, int xInList) {
  // A second press while the card is up would save the card's own geometry as the window's.
  if (!p_.switches.dragInput || dragging_) return;
  saved_ = p_.shell.MainWindowRect();
  if (xInList >= kDragZone) return;
  if (p_.switches.selectionMatching && s_.suspendSelection) s_.suspendSelection();
  // Without the hook no release would ever end the drag: the press stays a plain click.
  if (!p_.dragHook.Install([this](const MouseEvent& event) { OnDragEvent(event); })) {
    if (p_.switches.selectionMatching && s_.resumeSelection) s_.resumeSelection();
    return;
  }
  dragging_ = true;
  dragged_ = phrase;
  p_.shell.ShowDragCard(BuildDragCard(phrase.text, phrase.fileColumn));
  p_.followTimer.Start(kFollowPeriodMs, [this] { FollowTick(); });
}

void DragInput::FollowTick() {
  const Point pointer = p_.windows.CursorPos();
  const Rect card = p_.shell.MainWindowRect();
  const int left = pointer.x - kGrip.x;
  const int top = pointer.y - kGrip.y;
  p_.shell.SetMainWindowRect({left, top, left + card.Width(), top + card.Height()});
}

void DragInput::OnDragEvent(const MouseEvent& event) {
  if (event.kind != MouseEvent::Kind::LeftUp || !dragging_) return;
  const Point drop = event.pos;
  p_.followTimer.Stop();
  // The window found under the drop point must be the one dropped onto, not the card.
  p_.shell.RestoreFromDragCard(saved_);
  p_.dragHook.Remove();
  p_.lastClickedHook.Remove();
  dragging_ = false;
  const PhraseToDeliver phrase = std::move(dragged_);
  dragged_ = {};
  if (s_.deliverOnDrop) s_.deliverOnDrop(drop, phrase);
}

void DragInput::DropPasted() {
  if (!dragging_ && p_.switches.selectionMatching && s_.resumeSelection) s_.resumeSelection();
}

void DragInput::DoubleClickOnRow(int card, const PhraseToDeliver& phrase) {
  if (p_.switches.doubleClickInput) {
    if (s_.deliverFromList) s_.deliverFromList(phrase);
  } else if (s_.openEditor) {
    s_.openEditor(card);
  }
}

void DragInput::ListHovered(bool inside) {
  const bool docking = p_.switches.docking;
  if (inside) {
    p_.lastClickedHook.Remove();
    if (docking && s_.stopDockingHook) s_.stopDockingHook();
    return;
  }
  if (docking && s_.startDockingHook) s_.startDockingHook();
  if (s_.editorOrSettingsOpen && s_.editorOrSettingsOpen()) {
    p_.lastClickedHook.Remove();
  } else {
    InstallLastClickedHook();
  }
}

void DragInput::InstallLastClickedHook() {
  if (p_.lastClickedHook.Installed()) return;
  p_.lastClickedHook.Install([this](const MouseEvent& event) { OnLastClicked(event); });
}

void DragInput::RemoveHooks() {
  p_.followTimer.Stop();
  p_.pointerTimer.Stop();
  p_.dragHook.Remove();
  p_.lastClickedHook.Remove();
  dragging_ = false;
}

void DragInput::OnLastClicked(const MouseEvent& event) {
  if (event.kind != MouseEvent::Kind::LeftDown) return;
  const WindowId window = p_.windows.WindowAt(event.pos);
  const WindowId root = p_.windows.RootOwner(window);
  if (p_.switches.docking && s_.dockingCheck) s_.dockingCheck(window);
  const WindowId match = p_.shell.MatchWindow();
  if (match != 0 && root != match) p_.shell.CloseMatchWindow();
  p_.targets.RecordLastClicked(root);
}

}  // namespace velquo
