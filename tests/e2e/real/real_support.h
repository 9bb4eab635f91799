#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/free_port.h"
#include "tests/e2e/e2e_support.h"
#include "tests/e2e/velquo_desk.h"

namespace velquo::e2e::real {

// The account the programs that refuse to run as root run under (Debian's "nobody").
constexpr uid_t kUnprivileged = 65534;

// A fresh folder that the unprivileged account can read, and write when `owned`.
std::filesystem::path SharedDir(const std::string& name, bool owned = false);
using velquo::testing::FreePort;
// A program started so that it dies with the test, even when the test is killed; its output
// goes to `log` when one is given.
std::unique_ptr<Process> StartOwned(std::vector<std::string> argv,
                                    const std::filesystem::path& log = {});
// The same, as the unprivileged account.
std::unique_ptr<Process> StartUnprivileged(std::vector<std::string> argv,
                                           const std::filesystem::path& log = {});

// The objects of a log written one JSON object a line; lines not yet complete are left out.
std::vector<nlohmann::json> JsonLines(const std::filesystem::path& log);
// Those whose "event" is `event`, waiting until there are `count` of them; empty on timeout.
std::vector<nlohmann::json> WaitForEvents(const std::filesystem::path& log,
                                          const std::string& event, std::size_t count,
                                          std::chrono::milliseconds timeout);

// The first window whose title matches the regular expression `title`, of those shown or
// (`onlyVisible` false) of all; 0 on timeout.
WindowId WaitForWindow(const std::string& title, std::chrono::milliseconds timeout,
                       bool onlyVisible = true);
// Every window shown whose title matches the regular expression `title`.
std::vector<WindowId> WindowsNamed(const std::string& title);
// Sizes a top-level window as `where` (as far as it lets itself) and moves its client area's
// corner there; false when it did not get there.
bool PlaceWindow(WindowId window, const Rect& where);
// A left click at a screen point.
bool ClickAt(Point at);
// A double-click of the agent at a screen point.
bool DoubleClickAt(Point at);
// Key presses on whatever has the focus, e.g. "ctrl+v" or "Return".
bool Keys(const std::vector<std::string>& keys);

// Small files of known content, readable by every account: a 16×16 red PNG and a short PDF.
struct Attachments {
  std::filesystem::path png;
  std::filesystem::path pdf;
  static Attachments Make();
};
// A file's bytes; empty when it cannot be read.
std::string FileBytes(const std::filesystem::path& file);
std::string Sha256Of(const std::filesystem::path& file);
std::string Base64Of(const std::filesystem::path& file);

// The phrase every real program gets from Velquo: text with an emoji name, a PNG and a PDF.
struct RichPhrase {
  Attachments files;
  PhraseRow row;       // as the library keeps it
  std::string pasted;  // its text as a program shows it, the emoji name as Unicode
  static RichPhrase Make();
};

// Owns the clipboard with the given formats, as a program the agent copied from would.
class ClipboardOwner {
 public:
  struct Offer {
    std::string mime;  // "text/plain" means the text forms every client knows
    std::string bytes;
  };
  explicit ClipboardOwner(const std::vector<Offer>& offers);
  // Waits until the clipboard is ours; false when it never was.
  bool WaitReady(std::chrono::milliseconds timeout = 10s);
  // The formats clients asked for, in order.
  std::vector<std::string> Asked() const;

 private:
  std::filesystem::path dir_;
  std::unique_ptr<Process> process_;
};

}  // namespace velquo::e2e::real
