/*
 * Answers window-system queries from a scripted map of windows, each keyed by an id that Add hands
 * out, with stacking_ holding their order bottom first. Every public method takes mutex_ and then
 * works through Find and TopLevelOf, which climbs parent links to the window whose parent is 0.
 * Class, process, minimized and desktop queries read the top-level window or fall back to it.
 * Activate and SetFocused move focused_, and Activations records each activation for the test to
 * check.
 */
#include "platform/fake/fake_window_system.h"

#include <algorithm>

namespace velquo {

const FakeWindowSystem::Window* FakeWindowSystem::Find(WindowId w) const {
  auto it = windows_.find(w);
  return it == windows_.end() ? nullptr : &it->second;
}

WindowId FakeWindowSystem::TopLevelOf(WindowId w) const {
  // Ends at a window whose parent is 0, or returns 0 once an id on the way is not in the map.
  while (const Window* window = Find(w)) {
    if (window->parent == 0) return w;
    w = window->parent;
  }
  return 0;
}

Point FakeWindowSystem::CursorPos() {
  std::lock_guard lock(mutex_);
  return cursor_;
}

WindowId FakeWindowSystem::WindowAt(Point p) {
  std::lock_guard lock(mutex_);
  // Walks from the top of the stacking order down, so where two windows overlap the one added
  // later wins. Minimized windows are passed over even when the point lies inside them.
  for (auto it = stacking_.rbegin(); it != stacking_.rend(); ++it) {
    const Window* window = Find(*it);
    if (window && !window->minimized && window->rect.Contains(p)) return *it;
  }
  return 0;
}

WindowId FakeWindowSystem::RootOwner(WindowId w) {
  std::lock_guard lock(mutex_);
  WindowId top = TopLevelOf(w);
  // The cap guards against an owner cycle scripted by mistake.
  for (int i = 0; i < 32 && top; ++i) {
    // Find(top) is not null here: top is nonzero, and TopLevelOf only returns a nonzero id that it
    // found in the map.
    WindowId owner = Find(top)->owner;
    // An owner of 0, or an owner that has been closed, ends the climb at the current top-level
    // window.
    if (owner == 0 || !Find(owner)) break;
    top = TopLevelOf(owner);
  }
  return top;
}

std::string FakeWindowSystem::ClassName(WindowId w) {
  std::lock_guard lock(mutex_);
  const Window* window = Find(w);
  if (!window) return {};
  // An empty class name falls back to the top-level window's. For example, a child with no class
  // under a window of class "Editor" reports "Editor".
  if (!window->className.empty()) return window->className;
  const Window* top = Find(TopLevelOf(w));
  return top ? top->className : std::string();
}

int FakeWindowSystem::ProcessId(WindowId w) {
  std::lock_guard lock(mutex_);
  const Window* window = Find(w);
  if (!window) return 0;
  // A pid of 0 falls back to the top-level window's pid, in the same way as the class name.
  if (window->pid) return window->pid;
  const Window* top = Find(TopLevelOf(w));
  return top ? top->pid : 0;
}

std::optional<Rect> FakeWindowSystem::FrameRect(WindowId w) {
  std::lock_guard lock(mutex_);
  const Window* window = Find(w);
  if (!window) return std::nullopt;
  return window->rect;
}

bool FakeWindowSystem::Exists(WindowId w) {
  std::lock_guard lock(mutex_);
  return Find(w) != nullptr;
}

bool FakeWindowSystem::IsMinimized(WindowId w) {
  std::lock_guard lock(mutex_);
  const Window* top = Find(TopLevelOf(w));
  return top && top->minimized;
}

bool FakeWindowSystem::IsDesktopOrPanel(WindowId w) {
  std::lock_guard lock(mutex_);
  const Window* top = Find(TopLevelOf(w));
  return top && top->desktopOrPanel;
}

bool FakeWindowSystem::Activate(WindowId w) {
  std::lock_guard lock(mutex_);
  if (!Find(w)) return false;
  activations_.push_back(w);
  focused_ = TopLevelOf(w);
  // Activating also restores the top-level window, so IsMinimized reads false afterwards.
  windows_[focused_].minimized = false;
  return true;
}

bool FakeWindowSystem::WaitUntilActive(WindowId w, std::chrono::milliseconds) {
  std::lock_guard lock(mutex_);
  // The timeout is not used; the answer is known at once from focused_.
  return Find(w) && focused_ == TopLevelOf(w);
}

void FakeWindowSystem::SetFocused(WindowId w) {
  std::lock_guard lock(mutex_);
  // An unknown id clears the focus to 0.
  focused_ = Find(w) ? TopLevelOf(w) : 0;
}

WindowId FakeWindowSystem::Add(Window window) {
  std::lock_guard lock(mutex_);
  WindowId id = nextId_++;
  windows_[id] = std::move(window);
  stacking_.push_back(id);
  return id;
}

void FakeWindowSystem::Close(WindowId w) {
  std::lock_guard lock(mutex_);
  // doomed grows while it is scanned, so grandchildren are found when their parent's entry is
  // reached, and the whole subtree is closed.
  std::vector<WindowId> doomed{w};
  // Children go with their parent.
  for (std::size_t i = 0; i < doomed.size(); ++i) {
    for (const auto& [id, window] : windows_) {
      if (window.parent == doomed[i]) doomed.push_back(id);
    }
  }
  for (WindowId id : doomed) {
    windows_.erase(id);
    std::erase(stacking_, id);
  }
}

void FakeWindowSystem::SetRect(WindowId w, Rect rect) {
  std::lock_guard lock(mutex_);
  // The contains check keeps an unknown id from creating an empty window through operator[].
  if (windows_.contains(w)) windows_[w].rect = rect;
}

void FakeWindowSystem::SetMinimized(WindowId w, bool minimized) {
  std::lock_guard lock(mutex_);
  if (windows_.contains(w)) windows_[w].minimized = minimized;
}

void FakeWindowSystem::SetCursorPos(Point p) {
  std::lock_guard lock(mutex_);
  cursor_ = p;
}

std::vector<WindowId> FakeWindowSystem::Activations() const {
  std::lock_guard lock(mutex_);
  return activations_;
}

WindowId FakeWindowSystem::Focused() const {
  std::lock_guard lock(mutex_);
  return focused_;
}

}  // namespace velquo
