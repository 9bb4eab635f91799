#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "tests/e2e/real/real_support.h"

namespace velquo::e2e::real {

// Thunderbird on a profile of its own: one local identity, no account wizard, no first-run
// pages, offline. Its compose window is where the agent pastes; a saved draft shows what it
// kept.
class ThunderbirdCompose {
 public:
  explicit ThunderbirdCompose(const Rect& composeGeometry = {500, 60, 1260, 760});
  // Waits until the main window is shown; false when it never was.
  bool WaitReady(std::chrono::milliseconds timeout = 60s);
  // Ctrl+N in the main window; the new compose window, placed, or 0 when none opened.
  WindowId OpenCompose();

  pid_t pid() const { return process_->pid(); }
  WindowId compose() const { return compose_; }
  // A screen point inside the message body.
  Point BodyPoint() const;
  // Saves the draft (Ctrl+S in the compose window) and reads it back from the Drafts folder
  // as it was written (headers and MIME parts); nothing when no draft was saved.
  std::optional<std::string> SaveDraft();
  std::chrono::milliseconds startup() const { return startup_; }

 private:
  std::filesystem::path profile_;
  Rect composeGeometry_;
  std::unique_ptr<Process> process_;
  WindowId main_ = 0;
  WindowId compose_ = 0;
  std::vector<WindowId> composed_;  // every compose window opened so far, which stay open
  std::chrono::steady_clock::time_point started_;
  std::chrono::milliseconds startup_{0};
};

}  // namespace velquo::e2e::real
