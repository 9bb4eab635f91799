/*
 * Helpers for the end-to-end tests: each check runs an outside tool (xdotool, xwininfo, xprop,
 * ImageMagick's convert) and reads its text output. Process forks and owns one child and remembers
 * whether it has reaped it, so waitpid succeeds for it only once and a finished child is never
 * signalled. ChatClient starts the fake chat client with its own log file in a fresh temporary
 * directory and reads that log back as tab-separated lines. WaitReady must succeed before window()
 * or dialog() mean anything.
 */
#include "tests/e2e/e2e_support.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "support/run_program.h"

namespace velquo::e2e {
namespace {

// The pointers point into the strings of `args`, so they stay valid only while `args` lives
// unchanged; the final nullptr is the terminator execvp needs.
std::vector<char*> Argv(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  return argv;
}

// Turns left, top, right, bottom into the client's "x,y,width,height": {420, 150, 1020, 600}
// becomes "420,150,600,450".
std::string ClientArgRect(const Rect& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.Width()) +
         "," + std::to_string(r.Height());
}

}  // namespace

int Run(const std::vector<std::string>& args, std::string* out) {
  return testing::RunProgram(args, out);
}

Process::Process(const std::vector<std::string>& args) {
  std::vector<char*> argv = Argv(args);
  // When fork fails, pid_ stays -1, and Running, Kill and the destructor then do nothing.
  pid_ = fork();
  if (pid_ == 0) {
    execvp(argv[0], argv.data());
    // Reached only when execvp failed; 127 is the status a shell gives for a command it cannot
    // run.
    _exit(127);
  }
}

Process::~Process() {
  if (pid_ <= 0 || reaped_) return;
  Kill(SIGTERM);
  // Wait also returns -1 for a child that a signal ended, so reaped_ tells that apart from a child
  // still running; only a child still running gets SIGKILL and a blocking waitpid.
  if (Wait(5s) == -1 && !reaped_) {
    Kill(SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

bool Process::Running() {
  if (reaped_ || pid_ <= 0) return false;
  int status = 0;
  // WNOHANG returns at once; the status is read only on the call that reaps the child, which is
  // why it is stored.
  if (waitpid(pid_, &status, WNOHANG) == pid_) {
    reaped_ = true;
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return false;
  }
  return true;
}

int Process::Wait(std::chrono::milliseconds timeout) {
  // Polls Running, so the reaping and the stored status come from there.
  WaitUntil([&] { return !Running(); }, timeout);
  return reaped_ ? status_ : -1;
}

void Process::Kill(int signal) {
  if (pid_ > 0 && !reaped_) kill(pid_, signal);
}

std::filesystem::path TempDir() {
  // The process id plus a counter shared by every call keeps directories apart between test
  // processes and between calls in one process, as in "velquo-e2e-4242-0".
  static std::atomic<int> counter{0};
  std::filesystem::path base = std::filesystem::temp_directory_path();
  std::filesystem::path dir =
      base / ("velquo-e2e-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
  std::filesystem::create_directories(dir);
  return dir;
}

std::string ChatClient::BinaryPath() {
  return VELQUO_FAKE_CHAT_CLIENT;
}

ChatClient::ChatClient(const Options& options)
    : log_(TempDir() / "chat.log"), process_([&] {
        std::vector<std::string> args = {BinaryPath(),
                                         "--class",
                                         options.windowClass,
                                         "--log",
                                         log_.string(),
                                         "--rect",
                                         ClientArgRect(options.geometry),
                                         "--transcript",
                                         options.transcript};
        args.insert(args.end(), options.extra.begin(), options.extra.end());
        return args;
      }()) {}

bool ChatClient::WaitReady(std::chrono::milliseconds timeout) {
  // The log is read again on every check until a "ready" line appears.
  bool ready = WaitUntil([&] { return !Lines("ready").empty(); }, timeout);
  if (!ready) return false;
  std::vector<std::string> line = Lines("ready").front();
  // Field 1 of the ready line is the main window and field 3 the dialog; at() throws when the line
  // is shorter.
  window_ = std::stoull(line.at(1));
  dialog_ = std::stoull(line.at(3));
  return true;
}

std::vector<std::vector<std::string>> ChatClient::Lines(const std::string& kind) const {
  std::vector<std::vector<std::string>> result;
  std::ifstream in(log_);
  std::string line;
  // The whole file is read from the start on each call, so lines the client added since the last
  // call are included.
  while (std::getline(in, line)) {
    std::vector<std::string> fields;
    std::stringstream ss(line);
    std::string field;
    while (std::getline(ss, field, '\t')) fields.push_back(field);
    // Blank lines are skipped.
    if (!fields.empty() && (kind.empty() || fields[0] == kind)) result.push_back(fields);
  }
  return result;
}

std::string Hex(const std::string& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string hex;
  // unsigned char keeps the shifts in range for UTF-8 bytes above 0x7f; "A" becomes "41".
  for (unsigned char c : bytes) {
    hex += digits[c >> 4];
    hex += digits[c & 15];
  }
  return hex;
}

bool Agent(const std::vector<std::string>& args, std::string* out) {
  std::vector<std::string> argv = {"xdotool"};
  argv.insert(argv.end(), args.begin(), args.end());
  return Run(argv, out) == 0;
}

std::string Output(const std::vector<std::string>& argv) {
  std::string out;
  Run(argv, &out);
  return out;
}

// "RRGGBB" of a pixel of a PNG file.
std::string PixelAt(const std::filesystem::path& png, int x, int y) {
  std::string out =
      Output({"convert", png.string(), "-format",
              "%[hex:p{" + std::to_string(x) + "," + std::to_string(y) + "}]", "info:"});
  return out.substr(0, 6);
}

WindowId FindByClass(const std::string& className) {
  std::string out;
  // The anchors make the match exact; xdotool prints one id per line, and stoull reads the first.
  if (!Agent({"search", "--class", "^" + className + "$"}, &out) || out.empty()) return 0;
  return std::stoull(out);
}

Rect ClientRect(WindowId w) {
  // xwininfo, not xdotool: xdotool counts a reparenting window manager's frame offset twice.
  std::string info;
  if (Run({"xwininfo", "-id", std::to_string(w)}, &info) != 0) return {};
  auto field = [&](const std::string& name) {
    const std::size_t at = info.find(name);
    // A missing field reads as 0, and a failed run returns an empty Rect.
    return at == std::string::npos ? 0 : std::stoi(info.substr(at + name.size()));
  };
  const int x = field("Absolute upper-left X:");
  const int y = field("Absolute upper-left Y:");
  return {x, y, x + field("Width:"), y + field("Height:")};
}

bool Viewable(WindowId w) {
  std::string info;
  Run({"xwininfo", "-id", std::to_string(w)}, &info);
  return info.find("IsViewable") != std::string::npos;
}

std::string ClassOf(WindowId w) {
  // WM_CLASS(STRING) = "instance", "class"
  std::string out;
  if (Run({"xprop", "-id", std::to_string(w), "WM_CLASS"}, &out) != 0) return {};
  // Takes what follows `", "`: for `WM_CLASS(STRING) = "a", "B"` the result is B.
  const std::size_t comma = out.find("\", \"");
  if (comma == std::string::npos) return {};
  const std::size_t start = comma + 4;
  return out.substr(start, out.find('"', start) - start);
}

Rect ScreenRect() {
  std::string out;
  Agent({"getdisplaygeometry"}, &out);
  int width = 0;
  int height = 0;
  // When xdotool fails, width and height stay 0.
  std::sscanf(out.c_str(), "%d %d", &width, &height);
  return {0, 0, width, height};
}

std::map<std::string, std::string> PastedFormats(const std::vector<std::string>& pasteLine) {
  std::map<std::string, std::string> formats;
  // Field 0 is the line's kind and is skipped; every later field is name=hex.
  for (std::size_t i = 1; i < pasteLine.size(); ++i) {
    const std::size_t eq = pasteLine[i].rfind('=');  // names may hold "=", hex never
    formats[pasteLine[i].substr(0, eq)] = pasteLine[i].substr(eq + 1);
  }
  return formats;
}

}  // namespace velquo::e2e
