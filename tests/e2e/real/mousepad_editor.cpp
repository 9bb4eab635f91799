#include "tests/e2e/real/mousepad_editor.h"

#include <fstream>

namespace velquo::e2e::real {

MousepadEditor::MousepadEditor(const Rect& geometry) : dir_(TempDir()), geometry_(geometry) {
  std::ofstream(dir_ / "document.txt");
  started_ = std::chrono::steady_clock::now();
  // Settings and session of its own, so nothing of an earlier run is restored.
  process_ = StartOwned(
      {"env", "XDG_CONFIG_HOME=" + (dir_ / "config").string(),
       "XDG_DATA_HOME=" + (dir_ / "data").string(), "XDG_CACHE_HOME=" + (dir_ / "cache").string(),
       "mousepad", (dir_ / "document.txt").string()},
      dir_ / "mousepad.log");
}

bool MousepadEditor::WaitReady(std::chrono::milliseconds timeout) {
  window_ = WaitForWindow("document.txt - Mousepad$", timeout);
  if (window_ == 0) return false;
  startup_ = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - started_);
  return PlaceWindow(window_, geometry_);
}

Point MousepadEditor::TextPoint() const {
  // Below the menu bar and the warning bar Mousepad shows to root.
  const Rect r = ClientRect(window_);
  return {r.left + 200, r.top + 200};
}

bool MousepadEditor::WaitModified(std::chrono::milliseconds timeout) const {
  // Mousepad marks a changed document with a star before its path.
  return WaitForWindow("^\\*.*document.txt - Mousepad$", timeout) != 0;
}

std::optional<std::string> MousepadEditor::SavedText() {
  const std::filesystem::path file = dir_ / "document.txt";
  const auto before = std::filesystem::last_write_time(file);
  if (!Agent({"windowactivate", "--sync", std::to_string(window_)}) || !Keys({"ctrl+s"})) {
    return std::nullopt;
  }
  if (!WaitUntil([&] { return std::filesystem::last_write_time(file) != before; }, 5s)) {
    return std::nullopt;
  }
  std::string text;
  // The write may still be going on: read until two reads agree.
  WaitUntil(
      [&] {
        const std::string read = FileBytes(file);
        const bool same = read == text;
        text = read;
        return same;
      },
      2s);
  return text;
}

}  // namespace velquo::e2e::real
