#include "tests/e2e/real/chromium_page.h"

#include <fstream>

namespace velquo::e2e::real {

ChromiumPage::ChromiumPage(const Rect& geometry) : dir_(TempDir()), geometry_(geometry) {
  server_ = StartOwned({"/usr/bin/python3", VELQUO_REAL_DIR "/paste_page.py",
                        (dir_ / "port").string(), (dir_ / "page.log").string()},
                       dir_ / "server.log");
  int port = 0;
  WaitUntil([&] { return (std::ifstream(dir_ / "port") >> port).good(); }, 10s);
  started_ = std::chrono::steady_clock::now();
  browser_ = StartOwned(
      {"chromium",
       // As root Chromium runs only without its sandbox.
       "--no-sandbox",
       // No GPU on the bench; and nothing that reaches for the network, whose refused
       // connections would only slow the start.
       "--disable-gpu", "--disable-quic", "--no-first-run", "--no-default-browser-check",
       "--disable-background-networking", "--disable-component-update", "--disable-sync",
       "--password-store=basic", "--user-data-dir=" + (dir_ / "profile").string(),
       "--window-position=" + std::to_string(geometry.left) + "," + std::to_string(geometry.top),
       "--window-size=" + std::to_string(geometry.Width()) + "," +
           std::to_string(geometry.Height()),
       "http://127.0.0.1:" + std::to_string(port) + "/"},
      dir_ / "chromium.log");
}

bool ChromiumPage::WaitReady(std::chrono::milliseconds timeout) {
  if (WaitForEvents("ready", 1, timeout).empty()) return false;
  startup_ = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - started_);
  window_ = WaitForWindow("^paste-page - Chromium$", 10s);
  return window_ != 0;
}

Point ChromiumPage::BoxPoint() const {
  // The box is the page's first element, 300 pixels high, below the tab strip and the toolbar.
  const Rect r = ClientRect(window_);
  return {r.left + 200, r.top + 240};
}

bool ChromiumPage::ClearBox() {
  auto empty = [](const std::vector<nlohmann::json>& inputs) {
    return inputs.empty() ||
           inputs.back().value("text", "x").find_first_not_of('\n') == std::string::npos;
  };
  const auto inputs = WaitForEvents("input", 0, 0ms);
  if (!ClickAt(BoxPoint())) return false;
  if (empty(inputs)) return true;  // nothing to delete: no input event would come
  if (!Keys({"ctrl+a", "Delete"})) return false;
  const auto after = WaitForEvents("input", inputs.size() + 1, 5s);
  return !after.empty() && empty(after);
}

std::vector<nlohmann::json> ChromiumPage::WaitForEvents(const std::string& event, std::size_t count,
                                                        std::chrono::milliseconds timeout) const {
  return real::WaitForEvents(dir_ / "page.log", event, count, timeout);
}

}  // namespace velquo::e2e::real
