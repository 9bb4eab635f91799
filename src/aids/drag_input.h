#pragma once

#include <functional>

#include "delivery/paste.h"
#include "platform/geometry.h"
#include "platform/global_mouse_hook.h"

namespace velquo {

class RepeatingTimer;
class Shell;
class TargetApps;
class WindowSystem;
struct SwitchSettings;

// Drag and double-click input on the phrase list, and the last-clicked hook that keeps the
// last clicked application up to date, closes the match results window on a click elsewhere
// and triggers docking.
class DragInput {
 public:
  struct Ports {
    SwitchSettings& switches;
    Shell& shell;
    WindowSystem& windows;
    TargetApps& targets;
    GlobalMouseHook& dragHook;
    GlobalMouseHook& lastClickedHook;
    RepeatingTimer& pointerTimer;  // 80 ms while the pointer is over a card
    RepeatingTimer& followTimer;   // 10 ms while dragging
  };
  // What the gestures lead to elsewhere; empty ones do nothing.
  struct Seams {
    std::function<void(Point drop, const PhraseToDeliver&)> deliverOnDrop;
    std::function<void(const PhraseToDeliver&)> deliverFromList;
    std::function<void(int card)> openEditor;  // "修改" mode, double-click input off
    std::function<void()> suspendSelection;
    std::function<void()> resumeSelection;
    std::function<void(WindowId)> dockingCheck;  // window under a left press
    std::function<void()> startDockingHook;
    std::function<void()> stopDockingHook;
    std::function<bool()> editorOrSettingsOpen;
  };

  DragInput(Ports ports, Seams seams) : p_(ports), s_(std::move(seams)) {}

  // Phrase list events (UI thread).
  void RowEntered(const PhraseToDeliver& phrase);
  void RowLeft();
  // `xInList` is the press point's x from the list's left edge. Ignored while a drag is on;
  // a press whose release cannot be watched (no drag hook) stays an ordinary click.
  void PressOnRow(const PhraseToDeliver& phrase, int xInList);
  void DoubleClickOnRow(int card, const PhraseToDeliver& phrase);
  void ListHovered(bool inside);

  // The paste that a drop started has ended (UI thread): word-selection matching, suspended by
  // the drag, comes back, unless a new drag has begun meanwhile, whose own paste brings it.
  void DropPasted();

  // Last-clicked hook: installed on MainMessage::InstallLastClickedHook and when the pointer
  // leaves the list; both hooks removed at exit.
  void InstallLastClickedHook();
  void RemoveHooks();

  bool Dragging() const { return dragging_; }

  static constexpr int kDragZone = 150;

 private:
  void OnLastClicked(const MouseEvent& event);
  void OnDragEvent(const MouseEvent& event);
  void FollowTick();
  void PointerTick();
  // The pointer is over the left part of the list, where a press starts a drag.
  bool InDragZone();

  Ports p_;
  Seams s_;
  bool dragging_ = false;
  Rect saved_;
  PhraseToDeliver dragged_;
};

}  // namespace velquo
