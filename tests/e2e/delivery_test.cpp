// The agent's gestures on a real desktop: Velquo started on a library of our own, the fake chat
// client as the other application, xdotool as the agent's hands. What the client receives is
// checked byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>

#include "content/chat_format.h"
#include "tests/e2e/e2e_support.h"

namespace velquo {
namespace {

using namespace e2e;

std::string Str(int v) {
  return std::to_string(v);
}

std::string Quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("''") : std::string(1, c);
  return out + "'";
}

struct PhraseRow {
  std::string content;
  std::string file;  // file column as stored
};

struct AppRow {
  std::string name;
  std::string cmd = "未设置";
  std::string follow = "";
};

std::string Clipboard() {
  std::string out;
  Run({"xclip", "-o", "-selection", "clipboard"}, &out);
  return out;
}

class DeliveryE2eTest : public ::testing::Test {
 protected:
  void TearDown() override { velquo_.reset(); }

  // A library of one category holding `phrases` (cards in this order) and the applications
  // `apps`, written before Velquo starts so that nothing is seeded.
  void MakeLibrary(const std::vector<PhraseRow>& phrases, const std::vector<AppRow>& apps) {
    std::filesystem::create_directories(dir_);
    std::string sql =
        "CREATE TABLE class (id INTEGER PRIMARY KEY, title TEXT);"
        "CREATE TABLE huashu (id INTEGER PRIMARY KEY, title TEXT,content TEXT,file TEXT,"
        "class INT);"
        "CREATE TABLE applist (id INTEGER PRIMARY KEY, name TEXT, path TEXT, cmd TEXT, "
        "follow TEXT);"
        "INSERT INTO class (title) VALUES ('常用');";
    int n = 0;
    for (const PhraseRow& p : phrases) {
      sql += "INSERT INTO huashu (title, content, file, class) VALUES (" +
             Quoted("短语" + Str(++n)) + "," + Quoted(p.content) + "," + Quoted(p.file) + ", 1);";
    }
    for (const AppRow& a : apps) {
      sql += "INSERT INTO applist (name, path, cmd, follow) VALUES (" + Quoted(a.name) + "," +
             Quoted(ChatClient::BinaryPath()) + "," + Quoted(a.cmd) + "," + Quoted(a.follow) + ");";
    }
    ASSERT_EQ(e2e::Run({"sqlite3", (dir_ / "data").string(), sql}), 0);
  }

  void StartVelquo() {
    velquo_ = std::make_unique<Process>(
        std::vector<std::string>{VELQUO_BINARY, "--data-dir", dir_.string()});
    ASSERT_TRUE(WaitUntil([&] { return (main_ = FindByClass("MainWindow")) != 0; }, 60s));
    // Ready once the first card is painted (white below the divider).
    const std::filesystem::path shot = dir_ / "main.png";
    ASSERT_TRUE(WaitUntil(
        [&] {
          e2e::Run({"import", "-window", std::to_string(main_), shot.string()});
          std::string pixel;
          e2e::Run({"convert", shot.string(), "-format", "%[hex:p{160,145}]", "info:"}, &pixel);
          return pixel.starts_with("FFFFFF");
        },
        30s));
    // At the left edge, out of the chat client's way.
    ASSERT_TRUE(WaitUntil(
        [&] {
          Agent({"windowmove", std::to_string(main_), "0", "0"});
          return ClientRect(main_).left == 0;
        },
        10s));
  }

  // A screen point on card `card` of the phrase list, `x` pixels from the list's left edge.
  Point OnCard(int card, int x) const {
    const Rect r = ClientRect(main_);
    return {r.left + 11 + x, r.top + 126 + 2 + card * 66 + 30};
  }

  static Point InputBoxOf(const ChatClient& chat) {
    const Rect r = ClientRect(chat.window());
    return {r.left + r.Width() / 2, r.bottom - 40};
  }

  // Presses on a card in the drag zone and releases at `drop`, in one run of the agent.
  static bool Drag(Point from, Point drop) {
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

  static std::map<std::string, std::string> WaitForPaste(const ChatClient& chat,
                                                         std::size_t count = 1) {
    EXPECT_TRUE(WaitUntil([&] { return chat.Lines("paste").size() >= count; }, 20s));
    auto lines = chat.Lines("paste");
    return lines.size() < count ? std::map<std::string, std::string>{}
                                : PastedFormats(lines[count - 1]);
  }

  const std::string app_ = std::filesystem::path(ChatClient::BinaryPath()).filename().string();
  const std::filesystem::path dir_ =
      TempDir() / ("library-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                   "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::unique_ptr<Process> velquo_;
  WindowId main_ = 0;
};

TEST_F(DeliveryE2eTest, ADraggedCardArrivesInTheChatFormatOfTheWindowItIsDroppedOn) {
  const std::string content = "你好[强]，[微笑]再见";
  MakeLibrary({{content, ""}}, {{app_}});
  StartVelquo();
  for (const std::string& windowClass : {"TXGuiFoundation", "WeChatMainWndForPC"}) {
    SCOPED_TRACE(windowClass);
    ChatClient chat({.windowClass = windowClass, .geometry = {420, 150, 1020, 600}});
    ASSERT_TRUE(chat.WaitReady());
    ASSERT_TRUE(Drag(OnCard(0, 40), InputBoxOf(chat)));

    const auto formats = WaitForPaste(chat);
    const std::string_view kind = windowClass == "TXGuiFoundation" ? "qq" : "wx";
    const std::string format(ChatFormatName(kind));
    ASSERT_TRUE(formats.count(format)) << "no " << format;
    EXPECT_EQ(formats.at(format), Hex(BuildChatXml(kind, content + "\r\n")));
    // The main window is itself again, where it was.
    EXPECT_TRUE(WaitUntil([&] { return ClientRect(main_).Height() > 260; }, 5s));
  }
}

TEST_F(DeliveryE2eTest, AFileOnlyPhraseDroppedOnAPlainEditorArrivesAsAFileList) {
  const std::filesystem::path picture = dir_ / "photo.png";
  std::filesystem::create_directories(dir_);
  ASSERT_EQ(e2e::Run({"convert", "-size", "8x8", "xc:red", picture.string()}), 0);
  MakeLibrary({{"", "[file=" + picture.string() + "]\r\n"}}, {{app_}});
  StartVelquo();
  ChatClient editor({.windowClass = "Editor", .geometry = {420, 150, 1020, 600}});
  ASSERT_TRUE(editor.WaitReady());
  ASSERT_TRUE(Drag(OnCard(0, 40), InputBoxOf(editor)));

  const auto formats = WaitForPaste(editor);
  ASSERT_TRUE(formats.count("text/uri-list"));
  EXPECT_EQ(formats.at("text/uri-list").find(Hex("photo.png")) != std::string::npos, true);
  // No phrase text beside the files: a plain-text rendition, if offered, is their address.
  for (const auto& [name, bytes] : formats) {
    if (name.starts_with("text/plain") && !bytes.empty()) {
      EXPECT_NE(bytes.find(Hex("photo.png")), std::string::npos) << name;
    }
  }
}

TEST_F(DeliveryE2eTest, CapsLockTwiceThenASelectionPopsUpTheMatchesAndAClickDeliversOne) {
  MakeLibrary({{"关于退货：七天内可退", ""}, {"发货时间", ""}, {"退货地址见订单", ""}}, {{app_}});
  StartVelquo();
  ChatClient chat({.windowClass = "WeChatMainWndForPC",
                   .geometry = {420, 150, 1020, 600},
                   .transcript = "退货",
                   .extra = {"--own-clipboard", "what the agent copied before"}});
  ASSERT_TRUE(chat.WaitReady());
  ASSERT_TRUE(WaitUntil([] { return Clipboard() == "what the agent copied before"; }, 10s));

  const Rect r = ClientRect(chat.window());
  const Point lineStart{r.left + 14, r.top + 24};
  const Point lineEnd{r.left + 300, r.top + 24};
  // A click below the line first: pressing on text already selected would drag it instead.
  auto select = [&] {
    return Agent({"mousemove", "--sync", Str(lineStart.x), Str(lineStart.y + 150),
                  "click",     "1",      "sleep",          "0.1",
                  "mousemove", "--sync", Str(lineStart.x), Str(lineStart.y),
                  "mousedown", "1",      "sleep",          "0.1",
                  "mousemove", "--sync", Str(lineEnd.x),   Str(lineEnd.y),
                  "sleep",     "0.1",    "mouseup",        "1"});
  };

  // Off at start: a selection does nothing.
  ASSERT_TRUE(select());
  std::this_thread::sleep_for(800ms);
  EXPECT_EQ(FindByClass("SoWindow"), 0u);

  ASSERT_TRUE(Agent({"key", "Caps_Lock", "sleep", "0.27", "key", "Caps_Lock"}));
  std::this_thread::sleep_for(300ms);
  ASSERT_TRUE(select());
  WindowId results = 0;
  ASSERT_TRUE(WaitUntil([&] { return (results = FindByClass("SoWindow")) != 0; }, 10s))
      << "clipboard: " << Clipboard() << " chat at " << r.left << "," << r.top;
  std::string title;
  ASSERT_TRUE(WaitUntil(
      [&] {
        Agent({"getwindowname", Str(results)}, &title);
        return title.starts_with("退货 匹配结果2条");
      },
      5s))
      << title;
  const Rect shown = ClientRect(results);
  EXPECT_LE(std::abs(shown.left - lineEnd.x), 2);
  EXPECT_LE(std::abs(shown.top - lineEnd.y), 2);
  EXPECT_TRUE(WaitUntil([] { return Clipboard() == "what the agent copied before"; }, 5s))
      << Clipboard();

  // The second row, "退货地址见订单", into the window the text was selected in.
  ASSERT_TRUE(Agent({"mousemove", "--sync", Str(shown.left + 150),
                     Str(shown.top + 46 + 2 + 66 + 30), "click", "1"}));
  const auto formats = WaitForPaste(chat);
  ASSERT_TRUE(formats.count(std::string(kWeChatFormat)));
  EXPECT_EQ(formats.at(std::string(kWeChatFormat)), Hex(BuildChatXml("wx", "退货地址见订单\r\n")));
}

TEST_F(DeliveryE2eTest, PlainClicksAndUnlistedWindowsNeverStartAMatch) {
  MakeLibrary({{"退货说明", ""}}, {{"some_other_program"}});
  StartVelquo();
  ChatClient chat({.windowClass = "WeChatMainWndForPC",
                   .geometry = {420, 150, 1020, 600},
                   .transcript = "退货"});
  ASSERT_TRUE(chat.WaitReady());
  ASSERT_TRUE(Agent({"key", "Caps_Lock", "sleep", "0.27", "key", "Caps_Lock"}));
  std::this_thread::sleep_for(300ms);
  const Rect r = ClientRect(chat.window());
  // A plain click, a double-click word selection, and a drag in an application not listed.
  ASSERT_TRUE(Agent({"mousemove",
                     "--sync",
                     Str(r.left + 20),
                     Str(r.top + 24),
                     "click",
                     "1",
                     "sleep",
                     "0.3",
                     "click",
                     "--repeat",
                     "2",
                     "1",
                     "sleep",
                     "0.3",
                     "mousedown",
                     "1",
                     "mousemove",
                     "--sync",
                     Str(r.left + 300),
                     Str(r.top + 24),
                     "mouseup",
                     "1"}));
  std::this_thread::sleep_for(1s);
  EXPECT_EQ(FindByClass("SoWindow"), 0u);
}

}  // namespace
}  // namespace velquo
