/*
 * Drives a Velquo process for end-to-end tests. MakeLibrary writes the SQLite data file through
 * the sqlite3 tool, and StartVelquo then launches the binary on that directory and keeps the main
 * window id in main_. The remaining methods turn positions in Velquo's or the chat client's
 * windows into runs of agent mouse and key commands. MakeLibrary must run before StartVelquo, and
 * OnCard, OpenSettings and FlipSwitch rely on main_ set by StartVelquo.
 */
#include "tests/e2e/velquo_desk.h"

#include <thread>

namespace velquo::e2e {

namespace {

// Builds a single-quoted SQL literal by doubling each quote, so it's becomes 'it''s'.
std::string Quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("''") : std::string(1, c);
  return out + "'";
}

}  // namespace

std::string Str(int v) {
  return std::to_string(v);
}

// The exit status of xclip is not checked; the result is whatever it wrote to standard output.
std::string ClipboardText() {
  std::string out;
  e2e::Run({"xclip", "-o", "-selection", "clipboard"}, &out);
  return out;
}

bool VelquoDesk::MakeLibrary(const std::vector<PhraseRow>& phrases,
                             const std::vector<AppRow>& apps) {
  std::filesystem::create_directories(dir_);
  std::string sql =
      "CREATE TABLE class (id INTEGER PRIMARY KEY, title TEXT);"
      "CREATE TABLE huashu (id INTEGER PRIMARY KEY, title TEXT,content TEXT,file TEXT,"
      "class INT);"
      "CREATE TABLE applist (id INTEGER PRIMARY KEY, name TEXT, path TEXT, cmd TEXT, "
      "follow TEXT, profile TEXT);"
      "INSERT INTO class (title) VALUES ('常用');";
  int n = 0;
  // Every phrase goes into class 1, the only row the fixed SQL puts into the fresh class table;
  // titles carry n, counted from 1 in list order.
  for (const PhraseRow& p : phrases) {
    sql += "INSERT INTO huashu (title, content, file, class) VALUES (" + Quoted("短语" + Str(++n)) +
           "," + Quoted(p.content) + "," + Quoted(p.file) + ", 1);";
  }
  // The path column is always the chat client's binary path; only name, cmd, follow and profile
  // come from the row.
  for (const AppRow& a : apps) {
    sql += "INSERT INTO applist (name, path, cmd, follow, profile) VALUES (" + Quoted(a.name) +
           "," + Quoted(ChatClient::BinaryPath()) + "," + Quoted(a.cmd) + "," + Quoted(a.follow) +
           "," + Quoted(a.profile) + ");";
  }
  // All statements go to sqlite3 as one argument against dir_/data; true only for exit status 0.
  return e2e::Run({"sqlite3", (dir_ / "data").string(), sql}) == 0;
}

bool VelquoDesk::StartVelquo() {
  velquo_ = std::make_unique<Process>(
      std::vector<std::string>{VELQUO_BINARY, "--data-dir", dir_.string()});
  // The lambda stores each lookup in main_, so main_ holds the window id once this succeeds.
  if (!WaitUntil([&] { return (main_ = FindByClass("MainWindow")) != 0; }, 60s)) return false;
  // Ready once the first card is painted (white below the divider).
  const std::filesystem::path shot = dir_ / "main.png";
  const bool painted = WaitUntil(
      [&] {
        // Each poll captures the main window to main.png and reads one pixel of that picture.
        e2e::Run({"import", "-window", std::to_string(main_), shot.string()});
        return PixelAt(shot, 160, 145) == "FFFFFF";
      },
      30s);
  // At the left edge, out of the chat client's way.
  return painted && WaitUntil(
                        [&] {
                          // The move is retried on each poll until the client rect reports left 0;
                          // it is never tried when painting timed out, because && stops there.
                          Agent({"windowmove", std::to_string(main_), "0", "0"});
                          return ClientRect(main_).left == 0;
                        },
                        10s);
}

Point VelquoDesk::OnCard(int card, int x) const {
  const Rect r = ClientRect(main_);
  // Cards are 66 pixels apart: card 0 with x 0 gives (left+11, top+158), and card 2 gives
  // (left+11, top+290).
  return {r.left + 11 + x, r.top + 126 + 2 + card * 66 + 30};
}

Point VelquoDesk::InputBoxOf(const ChatClient& chat) {
  const Rect r = ClientRect(chat.window());
  // The horizontal middle, 40 pixels above the bottom: a rect from x 600 to 1000 with bottom 500
  // gives (800, 460).
  return {r.left + r.Width() / 2, r.bottom - 40};
}

bool VelquoDesk::Drag(Point from, Point drop) {
  // Presses, pauses, stops at the integer midpoint, then moves to the drop point and releases;
  // from (10,10) to (21,30) the midpoint is (15,20).
  return Agent({"mousemove",
                "--sync",
                Str(from.x),
                Str(from.y),
                "mousedown",
                "1",
                "sleep",
                "0.2",
                "mousemove",
                "--sync",
                Str((from.x + drop.x) / 2),
                Str((from.y + drop.y) / 2),
                "sleep",
                "0.1",
                "mousemove",
                "--sync",
                Str(drop.x),
                Str(drop.y),
                "sleep",
                "0.2",
                "mouseup",
                "1"});
}

std::map<std::string, std::string> VelquoDesk::WaitForPaste(const ChatClient& chat,
                                                            std::size_t count) {
  // The EXPECT only records a failure, so the test goes on and gets an empty map when fewer than
  // count pastes arrived; count is 1-based.
  EXPECT_TRUE(WaitUntil([&] { return chat.Lines("paste").size() >= count; }, 20s));
  auto lines = chat.Lines("paste");
  return lines.size() < count ? std::map<std::string, std::string>{}
                              : PastedFormats(lines[count - 1]);
}

WindowId VelquoDesk::OpenSettings() {
  // Frame button 4, then the first item of its menu.
  const Rect r = ClientRect(main_);
  // Clicks at 258,20 of the main window, allows half a second for the menu, then Down and Return
  // pick its first item.
  Agent({"mousemove", "--sync", Str(r.left + 258), Str(r.top + 20), "click", "1", "sleep", "0.5",
         "key", "Down", "key", "Return"});
  WindowId settings = 0;
  // settings is overwritten on each poll, so it stays 0 if the window never appears within 10 s;
  // another 300 ms pass before the id is returned.
  WaitUntil([&] { return (settings = FindByClass("SetingWindow")) != 0; }, 10s);
  std::this_thread::sleep_for(300ms);
  return settings;
}

bool VelquoDesk::FlipSwitch(Point at) {
  const WindowId settings = OpenSettings();
  // One click at `at`, one on the close point, then up to 5 s for the window to disappear; &&
  // stops at the first step that fails.
  return settings != 0 && ClickIn(settings, at) && ClickIn(settings, kCloseSettings) &&
         WaitUntil([] { return FindByClass("SetingWindow") == 0; }, 5s);
}

bool VelquoDesk::ClickIn(WindowId window, Point at) {
  const Rect r = ClientRect(window);
  // Window pixels become screen pixels by adding the client origin: kCloseSettings (528,20) in a
  // window at (100,50) is clicked at (628,70).
  return Agent({"mousemove", "--sync", Str(r.left + at.x), Str(r.top + at.y), "click", "1"});
}

}  // namespace velquo::e2e
