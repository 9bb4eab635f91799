#include "platform/x11/window_event_tracker.h"

namespace velquo {

void WindowEventTracker::Add(WindowId frame, Rect geometry, bool mapped) {
  frames_[frame] = Frame{geometry, geometry, mapped, mapped, -1};
}

void WindowEventTracker::Remove(WindowId frame) {
  frames_.erase(frame);
  clients_.erase(frame);
}

void WindowEventTracker::SetMapped(WindowId frame, bool mapped) {
  auto it = frames_.find(frame);
  if (it == frames_.end()) return;
  it->second.mapped = mapped;
  it->second.shown |= mapped;
}

void WindowEventTracker::Configured(WindowId frame, Rect geometry, std::int64_t nowMs) {
  auto [it, inserted] = frames_.try_emplace(frame, Frame{geometry, geometry, false, false, -1});
  Frame& f = it->second;
  if (inserted || f.geometry == geometry) return;
  f.geometry = geometry;
  if (!f.shown) f.settled = geometry;  // placed before it first appears
  if (f.mapped) f.lastChangeMs = nowMs;
}

std::vector<WindowId> WindowEventTracker::TakeFinished(std::int64_t nowMs) {
  std::vector<WindowId> finished;
  for (auto& [id, f] : frames_) {
    if (f.lastChangeMs < 0 || nowMs - f.lastChangeMs < quietMs_) continue;
    f.lastChangeMs = -1;
    if (f.geometry == f.settled) continue;
    f.settled = f.geometry;
    finished.push_back(id);
  }
  return finished;
}

std::int64_t WindowEventTracker::NextDeadline() const {
  std::int64_t next = -1;
  for (const auto& [id, f] : frames_) {
    if (f.lastChangeMs < 0) continue;
    std::int64_t due = f.lastChangeMs + quietMs_;
    if (next < 0 || due < next) next = due;
  }
  return next;
}

std::optional<WindowEventKind> WindowEventTracker::StateSeen(WindowId client, ClientState state) {
  if (state == ClientState::Withdrawn) {
    clients_.erase(client);
    return std::nullopt;
  }
  auto [it, inserted] = clients_.try_emplace(client, state);
  if (inserted || it->second == state) return std::nullopt;
  it->second = state;
  return state == ClientState::Hidden ? WindowEventKind::MinimizeStart
                                      : WindowEventKind::MinimizeEnd;
}

}  // namespace velquo
