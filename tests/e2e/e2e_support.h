#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/geometry.h"
#include "support/wait_until.h"

namespace velquo::e2e {

using namespace std::chrono_literals;

using testing::WaitUntil;

// Runs a program to its end; its exit status, or -1 when it could not run. Standard output
// goes to `out` when given.
int Run(const std::vector<std::string>& argv, std::string* out = nullptr);

// A started program, stopped (SIGTERM, then SIGKILL) when this goes away.
class Process {
 public:
  explicit Process(const std::vector<std::string>& argv);
  ~Process();
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  pid_t pid() const { return pid_; }
  bool Running();
  // Waits for the end; its exit status, or -1 on timeout or a signal.
  int Wait(std::chrono::milliseconds timeout);
  void Kill(int signal);

 private:
  pid_t pid_ = -1;
  int status_ = -1;
  bool reaped_ = false;
};

// The fake chat client, started with a window class of the test's choosing.
class ChatClient {
 public:
  struct Options {
    std::string windowClass = "WeChatMainWndForPC";
    Rect geometry{100, 100, 700, 500};  // client area
    std::string transcript = "hello from the other side";
    std::vector<std::string> extra = {};  // further command-line options
  };

  explicit ChatClient(const Options& options);
  // Waits until the window is shown; false when it never was.
  bool WaitReady(std::chrono::milliseconds timeout = 20s);

  WindowId window() const { return window_; }
  WindowId dialog() const { return dialog_; }
  pid_t pid() const { return process_.pid(); }
  static std::string BinaryPath();

  // Log lines whose first field is `kind` (every line for ""), split at tabs, in order.
  std::vector<std::vector<std::string>> Lines(const std::string& kind) const;

 private:
  std::filesystem::path log_;
  Process process_;
  WindowId window_ = 0;
  WindowId dialog_ = 0;
};

std::filesystem::path TempDir();
std::string Hex(const std::string& bytes);
// xdotool, acting as the agent; false when it failed.
bool Agent(const std::vector<std::string>& args, std::string* out = nullptr);

// A program's standard output (empty when it could not run).
std::string Output(const std::vector<std::string>& argv);
// "RRGGBB" of a pixel of a PNG file.
std::string PixelAt(const std::filesystem::path& png, int x, int y);

// The first window whose WM_CLASS class is `className`; 0 while there is none.
WindowId FindByClass(const std::string& className);
// A window's client area on the screen; empty when it is gone.
Rect ClientRect(WindowId w);
// Whether a window is mapped and shown.
bool Viewable(WindowId w);
// The class part of a window's WM_CLASS; empty when it has none.
std::string ClassOf(WindowId w);
// The size of the screen, as Rect{0, 0, width, height}.
Rect ScreenRect();
// The formats of a chat client's "paste" line: name → hex bytes.
std::map<std::string, std::string> PastedFormats(const std::vector<std::string>& pasteLine);

}  // namespace velquo::e2e
