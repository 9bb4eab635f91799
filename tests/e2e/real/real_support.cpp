/*
 * Support for end-to-end tests that drive real desktop programs. It starts those programs so they
 * die with the test, optionally as the unprivileged account, and shares folders and files with
 * that account. It also reads line-per-line JSON logs and finds, places and clicks windows through
 * Agent. The waiting helpers poll with WaitUntil and re-read the log or window list from scratch
 * on each poll. ClipboardOwner passes its offers to a helper program as arguments and files, then
 * reads that program's log for readiness and for the formats clients asked.
 */
#include "tests/e2e/real/real_support.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace velquo::e2e::real {

std::string FileBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::filesystem::path SharedDir(const std::string& name, bool owned) {
  namespace fs = std::filesystem;
  const fs::path dir = TempDir() / name;
  fs::create_directories(dir);
  fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                           fs::perms::others_read | fs::perms::others_exec);
  // Only an owned folder is handed to the unprivileged account; a failed chown returns an empty
  // path, which callers must check.
  if (owned && chown(dir.c_str(), kUnprivileged, kUnprivileged) != 0) return {};
  // The bench's own folders are private; the other account only needs to pass through them.
  for (fs::path p = dir.parent_path(); p != p.root_path(); p = p.parent_path()) {
    // The walk stops short of the root, so the root is never changed; a parent that cannot be
    // stat'ed gives an empty path even though the folder was made.
    struct stat st {};
    if (stat(p.c_str(), &st) != 0) return {};
    if ((st.st_mode & S_IXOTH) == 0)
      fs::permissions(p, fs::perms::others_exec, fs::perm_options::add);
  }
  return dir;
}

std::unique_ptr<Process> StartOwned(std::vector<std::string> argv,
                                    const std::filesystem::path& log) {
  // sh and setpriv exec the program in place: the pid stays the one we stop.
  argv.insert(argv.begin(), {"setpriv", "--pdeathsig", "KILL"});
  if (!log.empty()) {
    // The result is: sh -c "exec "$@" >'log' 2>&1" sh setpriv --pdeathsig KILL program…; the lone
    // "sh" fills $0, so "$@" is exactly setpriv and the program.
    argv.insert(argv.begin(), {"sh", "-c", "exec \"$@\" >'" + log.string() + "' 2>&1", "sh"});
  }
  return std::make_unique<Process>(argv);
}

std::unique_ptr<Process> StartUnprivileged(std::vector<std::string> argv,
                                           const std::filesystem::path& log) {
  const std::string id = std::to_string(kUnprivileged);
  // StartOwned then puts "setpriv --pdeathsig KILL" in front, giving setpriv --pdeathsig KILL
  // --reuid 65534 --regid 65534 --clear-groups program….
  argv.insert(argv.begin(), {"--reuid", id, "--regid", id, "--clear-groups"});
  return StartOwned(argv, log);
}

std::vector<nlohmann::json> JsonLines(const std::filesystem::path& log) {
  std::vector<nlohmann::json> lines;
  std::istringstream in(FileBytes(log));
  std::string line;
  while (std::getline(in, line)) {
    // getline sets eof only when the last line had no newline, so only that partial line is
    // dropped.
    if (in.eof()) break;  // no newline yet: still being written
    // With exceptions off, a malformed line becomes a discarded value rather than throwing;
    // WaitForEvents skips it because it is not an object.
    lines.push_back(nlohmann::json::parse(line, nullptr, false));
  }
  return lines;
}

std::vector<nlohmann::json> WaitForEvents(const std::filesystem::path& log,
                                          const std::string& event, std::size_t count,
                                          std::chrono::milliseconds timeout) {
  std::vector<nlohmann::json> found;
  const bool done = WaitUntil(
      [&] {
        // The whole log is read again on each poll, so the matches from the last poll must go.
        found.clear();
        for (const nlohmann::json& j : JsonLines(log)) {
          if (j.is_object() && j.value("event", "") == event) found.push_back(j);
        }
        return found.size() >= count;
      },
      timeout);
  // On timeout, any matches short of `count` are thrown away.
  return done ? found : std::vector<nlohmann::json>{};
}

WindowId WaitForWindow(const std::string& title, std::chrono::milliseconds timeout,
                       bool onlyVisible) {
  WindowId window = 0;
  WaitUntil(
      [&] {
        std::string out;
        std::vector<std::string> args = {"search", "--name", title};
        // The option goes right after "search", ahead of the --name pattern.
        if (onlyVisible) args.insert(args.begin() + 1, "--onlyvisible");
        if (!Agent(args, &out) || out.empty()) return false;
        // stoull stops at the first newline, so with several matches the first listed id is taken.
        window = std::stoull(out);
        return true;
      },
      timeout);
  return window;
}

std::vector<WindowId> WindowsNamed(const std::string& title) {
  std::string out;
  Agent({"search", "--onlyvisible", "--name", title}, &out);
  std::vector<WindowId> windows;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty()) windows.push_back(std::stoull(line));
  }
  return windows;
}

bool PlaceWindow(WindowId window, const Rect& where) {
  const std::string id = std::to_string(window);
  Agent({"windowsize", id, std::to_string(where.Width()), std::to_string(where.Height())});
  // The window manager puts its frame around the client: aim, look, aim again.
  Point aim{where.left, where.top};
  // Each attempt shifts the aim by the miss: aiming at left 500 and landing at 504 makes the next
  // aim 496.
  for (int attempt = 0; attempt < 3; ++attempt) {
    const Rect before = ClientRect(window);
    Agent({"windowmove", id, std::to_string(aim.x), std::to_string(aim.y)});
    Rect now;
    WaitUntil(
        [&] {
          now = ClientRect(window);
          // Waiting ends as soon as the client moved at all, or sits on the target already, with 2
          // s at most.
          return now != before || (now.left == where.left && now.top == where.top);
        },
        2s);
    if (now.left == where.left && now.top == where.top) return true;
    aim.x += where.left - now.left;
    aim.y += where.top - now.top;
  }
  return false;
}

namespace {

// Moves the pointer to `at` and then clicks `clicks` times. xdotool's --sync waits until the
// pointer has left where it was, some 15 s when it is at `at` already: it is not moved then.
bool ClicksAt(Point at, const std::string& clicks) {
  const std::string x = std::to_string(at.x);
  const std::string y = std::to_string(at.y);
  std::string where;
  std::vector<std::string> args;
  // The move is kept unless the reported location matches the point exactly; a failed lookup also
  // keeps it.
  if (!Agent({"getmouselocation", "--shell"}, &where) ||
      where.find("X=" + x + "\nY=" + y + "\n") == std::string::npos) {
    args = {"mousemove", "--sync", x, y};
  }
  // Button 1, clicked `clicks` times 80 ms apart.
  args.insert(args.end(), {"click", "--repeat", clicks, "--delay", "80", "1"});
  return Agent(args);
}

}  // namespace

bool ClickAt(Point at) {
  return ClicksAt(at, "1");
}

bool DoubleClickAt(Point at) {
  return ClicksAt(at, "2");
}

bool Keys(const std::vector<std::string>& keys) {
  std::vector<std::string> args = {"key", "--clearmodifiers"};
  args.insert(args.end(), keys.begin(), keys.end());
  return Agent(args);
}

Attachments Attachments::Make() {
  const std::filesystem::path dir = SharedDir("attachments");
  Attachments a{dir / "picture.png", dir / "leaflet.pdf"};
  Run({"convert", "-size", "16x16", "xc:red", a.png.string()});
  std::ofstream(a.pdf, std::ios::binary)
      << "%PDF-1.4\n1 0 obj<< /Type /Catalog >>endobj\ntrailer<< /Root 1 0 R >>\n%%EOF\n";
  // The folder is made passable by SharedDir; each file also needs read access for others.
  for (const auto& f : {a.png, a.pdf}) {
    std::filesystem::permissions(f, std::filesystem::perms::others_read,
                                 std::filesystem::perm_options::add);
  }
  return a;
}

std::string Sha256Of(const std::filesystem::path& file) {
  const std::string out = Output({"sha256sum", file.string()});
  // sha256sum prints the digest, then spaces and the name; the text before the first space is the
  // digest.
  return out.substr(0, out.find(' '));
}

std::string Base64Of(const std::filesystem::path& file) {
  return Output({"base64", "-w0", file.string()});
}

RichPhrase RichPhrase::Make() {
  RichPhrase phrase{Attachments::Make(), {}, "您好🙂，附件请查收"};
  // The library row keeps the emoji as its bracketed name, and lists each attachment as
  // [file=path] ended by CRLF.
  phrase.row = {"您好[微笑]，附件请查收", "[file=" + phrase.files.png.string() +
                                              "]\r\n[file=" + phrase.files.pdf.string() + "]\r\n"};
  return phrase;
}

ClipboardOwner::ClipboardOwner(const std::vector<Offer>& offers) : dir_(TempDir()) {
  std::vector<std::string> argv = {VELQUO_CLIPBOARD_OWNER, (dir_ / "owner.log").string()};
  int n = 0;
  for (const Offer& offer : offers) {
    // Plain text is passed as an argument, not through a file.
    if (offer.mime == "text/plain") {
      argv.insert(argv.end(), {"--text", offer.bytes});
      continue;
    }
    // Only non-text offers are counted, so their files are offer0, offer1… in the order given.
    const std::filesystem::path file = dir_ / ("offer" + std::to_string(n++));
    std::ofstream(file, std::ios::binary) << offer.bytes;
    argv.insert(argv.end(), {"--file", offer.mime, file.string()});
  }
  process_ = StartOwned(argv);
}

bool ClipboardOwner::WaitReady(std::chrono::milliseconds timeout) {
  // Ready only when the log starts with the line "ready".
  return WaitUntil([&] { return FileBytes(dir_ / "owner.log").starts_with("ready\n"); }, timeout);
}

std::vector<std::string> ClipboardOwner::Asked() const {
  std::vector<std::string> asked;
  std::istringstream in(FileBytes(dir_ / "owner.log"));
  std::string line;
  while (std::getline(in, line)) {
    // Six characters, "asked" and the tab, are cut off, leaving the format name.
    if (line.starts_with("asked\t")) asked.push_back(line.substr(6));
  }
  return asked;
}

}  // namespace velquo::e2e::real
