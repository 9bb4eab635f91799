#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "tests/e2e/real/real_support.h"

namespace velquo::e2e::real {

// Mousepad, a plain GTK text editor, on an empty document of its own.
class MousepadEditor {
 public:
  explicit MousepadEditor(const Rect& geometry = {500, 60, 1100, 560});
  // Waits until the document's window is shown and placed; false when it never was.
  bool WaitReady(std::chrono::milliseconds timeout = 30s);

  WindowId window() const { return window_; }
  pid_t pid() const { return process_->pid(); }
  // A screen point inside the text.
  Point TextPoint() const;
  // Waits until the document shows unsaved changes; false when it never did.
  bool WaitModified(std::chrono::milliseconds timeout = 10s) const;
  // Saves the document (Ctrl+S in its window) and reads it back; nothing when it was not saved.
  std::optional<std::string> SavedText();
  std::chrono::milliseconds startup() const { return startup_; }

 private:
  std::filesystem::path dir_;
  Rect geometry_;
  std::unique_ptr<Process> process_;
  WindowId window_ = 0;
  std::chrono::steady_clock::time_point started_;
  std::chrono::milliseconds startup_{0};
};

}  // namespace velquo::e2e::real
