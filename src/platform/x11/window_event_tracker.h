#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "platform/geometry.h"
#include "platform/window_event_hook.h"
#include "platform/x11/client_state.h"

namespace velquo {

// Turns the raw stream of top-level geometry and state changes into the window events the
// docking code knows: a burst of geometry changes of one window (a drag, an animated resize)
// ends in one MoveSizeEnd once it has been quiet for a while, if the window did end up
// somewhere else (a window manager's minimise and restore animations move the frame about
// and put it back); a client going from shown to hidden is a MinimizeStart, and back a
// MinimizeEnd.
class WindowEventTracker {
 public:
  explicit WindowEventTracker(std::int64_t quietMs = 200) : quietMs_(quietMs) {}

  // Top-level windows (children of the root), by their outer geometry.
  void Add(WindowId frame, Rect geometry, bool mapped);
  void Remove(WindowId frame);
  void SetMapped(WindowId frame, bool mapped);
  // Restacking (same geometry) and changes of a window not shown start no burst.
  void Configured(WindowId frame, Rect geometry, std::int64_t nowMs);
  // Frames whose burst has been quiet long enough and that have moved or changed size.
  std::vector<WindowId> TakeFinished(std::int64_t nowMs);
  // When the next burst ends; -1 when none is running.
  std::int64_t NextDeadline() const;

  // A client's state as just read. Withdrawn (closed, unmanaged) forgets the client without
  // an event, so closing a minimised window reports nothing.
  std::optional<WindowEventKind> StateSeen(WindowId client, ClientState state);

 private:
  struct Frame {
    Rect geometry;
    Rect settled;  // where it was first shown, or where the last burst left it
    bool mapped = false;
    bool shown = false;              // mapped at least once
    std::int64_t lastChangeMs = -1;  // -1: no burst running
  };
  std::int64_t quietMs_;
  std::map<WindowId, Frame> frames_;
  std::map<WindowId, ClientState> clients_;
};

}  // namespace velquo
