#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/e2e/real/real_support.h"

namespace velquo::e2e::real {

// Chromium on a page of our own, served on a free local port: one editable box whose paste and
// input events are reported to the server (paste_page.py tells what each report holds).
class ChromiumPage {
 public:
  explicit ChromiumPage(const Rect& geometry = {500, 60, 1260, 760});
  // Waits until the page has loaded with the box focused; false when it never did.
  bool WaitReady(std::chrono::milliseconds timeout = 60s);

  WindowId window() const { return window_; }
  pid_t pid() const { return browser_->pid(); }
  // A screen point inside the editable box.
  Point BoxPoint() const;
  // Empties the box (a click into it, Ctrl+A, Delete); false when it did not report empty.
  bool ClearBox();
  // The page's reports of one kind ("paste", "input"), waiting until there are `count`.
  std::vector<nlohmann::json> WaitForEvents(const std::string& event, std::size_t count = 1,
                                            std::chrono::milliseconds timeout = 10s) const;
  // How long Chromium took from its start to the loaded page.
  std::chrono::milliseconds startup() const { return startup_; }

 private:
  std::filesystem::path dir_;
  Rect geometry_;
  std::unique_ptr<Process> server_;
  std::unique_ptr<Process> browser_;
  WindowId window_ = 0;
  std::chrono::steady_clock::time_point started_;
  std::chrono::milliseconds startup_{0};
};

}  // namespace velquo::e2e::real
