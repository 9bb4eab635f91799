// Gestures that the settings window switches on: double-click input with the registration
// offer and the post-action key, and docking beside the chat window.
#include <gtest/gtest.h>

#include <thread>

#include "content/chat_format.h"
#include "tests/e2e/velquo_desk.h"

namespace velquo {
namespace {

using namespace e2e;
using SwitchedGesturesTest = VelquoDeskTest;

// Index of the first line of `kind` at or after `from`; -1 when there is none.
int IndexOf(const std::vector<std::vector<std::string>>& lines, const std::string& kind,
            const std::string& second = "", std::size_t from = 0) {
  for (std::size_t i = from; i < lines.size(); ++i) {
    if (lines[i][0] == kind && (second.empty() || (lines[i].size() > 3 && lines[i][3] == second)))
      return static_cast<int>(i);
  }
  return -1;
}

TEST_F(SwitchedGesturesTest, DoubleClickPastesIntoTheLastClickedAppOffersToRegisterItThenPresses) {
  const std::filesystem::path picture = dir_ / "photo.png";
  std::filesystem::create_directories(dir_);
  ASSERT_EQ(e2e::Run({"convert", "-size", "8x8", "xc:red", picture.string()}), 0);
  const std::string content = "您好[微笑]，附件请查收";
  const std::string files = "[file=" + picture.string() + "]\r\n";
  ASSERT_TRUE(MakeLibrary({{content, files}}, {}));
  ASSERT_TRUE(StartVelquo());
  ChatClient chat({.windowClass = "WeChatMainWndForPC", .geometry = {420, 150, 1020, 600}});
  ASSERT_TRUE(chat.WaitReady());

  ASSERT_TRUE(FlipSwitch(kDoubleClickSwitch));

  // The chat window clicked last, with clicks on our own window and the desktop after it.
  ASSERT_TRUE(ClickIn(chat.window(), {300, 400}));
  ASSERT_TRUE(ClickIn(main_, {150, 90}));
  ASSERT_TRUE(Agent({"mousemove", "--sync", "1200", "1000", "click", "1"}));
  const Point card = OnCard(0, 200);
  ASSERT_TRUE(Agent({"mousemove", "--sync", Str(card.x), Str(card.y), "click", "--repeat", "2",
                     "--delay", "80", "1"}));

  const auto formats = WaitForPaste(chat);
  ASSERT_TRUE(formats.count(std::string(kWeChatFormat)));
  EXPECT_EQ(formats.at(std::string(kWeChatFormat)),
            Hex(BuildChatXml("wx", content + "\r\n" + files)));

  // The first paste into an application not listed offers to register it.
  WindowId offer = 0;
  ASSERT_TRUE(WaitUntil([&] { return (offer = FindByClass("MsgBox_Ex")) != 0; }, 10s));
  std::string title;
  Agent({"getwindowname", std::to_string(offer)}, &title);
  EXPECT_EQ(title.substr(0, title.find('\n')), "粘贴成功");
  ASSERT_TRUE(Agent({"windowactivate", "--sync", std::to_string(offer), "key", "Return"}));

  // "添加" stores it without a post-action and opens the settings on the application list.
  WindowId apps = 0;
  ASSERT_TRUE(WaitUntil([&] { return (apps = FindByClass("SetingWindow")) != 0; }, 10s));
  std::string listed;
  e2e::Run({"sqlite3", (dir_ / "data").string(), "SELECT name || '|' || cmd FROM applist"},
           &listed);
  EXPECT_EQ(listed, app_ + "|未设置\n");

  // Enter recorded as its post-action.
  std::this_thread::sleep_for(500ms);
  ASSERT_TRUE(ClickIn(apps, kFirstApplication));
  ASSERT_TRUE(Agent({"key", "Return"}));
  ASSERT_TRUE(WaitUntil(
      [&] {
        e2e::Run({"sqlite3", (dir_ / "data").string(), "SELECT cmd FROM applist"}, &listed);
        return listed == "回车键\n";
      },
      5s))
      << listed;
  ASSERT_TRUE(ClickIn(apps, kCloseSettings));
  ASSERT_TRUE(WaitUntil([] { return FindByClass("SetingWindow") == 0; }, 5s));

  // The next delivery is followed by Enter, after the client has taken the paste.
  ASSERT_TRUE(ClickIn(chat.window(), {300, 400}));
  ASSERT_TRUE(Agent({"mousemove", "--sync", Str(card.x), Str(card.y), "click", "--repeat", "2",
                     "--delay", "80", "1"}));
  WaitForPaste(chat, 2);
  std::vector<std::vector<std::string>> log;
  ASSERT_TRUE(WaitUntil(
      [&] {
        log = chat.Lines("");
        const int second = IndexOf(log, "paste", "", IndexOf(log, "paste") + 1);
        return second >= 0 && IndexOf(log, "key", "ff0d", second) > second;
      },
      10s));
  EXPECT_EQ(FindByClass("MsgBox_Ex"), 0u);  // listed now: no second offer
}

TEST_F(SwitchedGesturesTest, DockingFollowsAListedChatWindowAndHidesForAnUnlistedOne) {
  ASSERT_TRUE(MakeLibrary({{"你好", ""}}, {{app_, "未设置", "true"}}));
  ASSERT_TRUE(StartVelquo());
  ChatClient chat({.windowClass = "WeChatMainWndForPC", .geometry = {300, 200, 900, 600}});
  ASSERT_TRUE(chat.WaitReady());

  ASSERT_TRUE(FlipSwitch(kDockingSwitch));

  // The agent moves the chat window: its outer frame to left 100, top 100.
  ASSERT_TRUE(Agent({"windowmove", "--sync", std::to_string(chat.window()), "100", "100"}));
  std::string extents;
  e2e::Run({"xprop", "-id", std::to_string(chat.window()), "_NET_FRAME_EXTENTS"}, &extents);
  int e[4] = {};
  std::sscanf(extents.c_str() + extents.find('=') + 1, "%d, %d, %d, %d", &e[0], &e[1], &e[2],
              &e[3]);
  Rect frame;
  ASSERT_TRUE(WaitUntil(
      [&] {
        const Rect client = ClientRect(chat.window());
        frame = {client.left - e[0], client.top - e[2], client.right + e[1], client.bottom + e[3]};
        const Rect main = ClientRect(main_);
        return main.left == frame.left + frame.Width() - 5 && main.top == frame.top - 10 &&
               main.Height() == frame.Height() + 20;
      },
      10s))
      << "frame " << frame.left << "," << frame.top << " " << frame.Width() << "x" << frame.Height()
      << "; main " << ClientRect(main_).left << "," << ClientRect(main_).top << " h "
      << ClientRect(main_).Height();
  EXPECT_EQ(ClientRect(main_).Width(), 320);

  // A click on the bare desktop, an application not listed, hides it.
  ASSERT_TRUE(Agent({"mousemove", "--sync", "1250", "1000", "click", "1"}));
  ASSERT_TRUE(WaitUntil([&] { return !Viewable(main_); }, 5s));
}

}  // namespace
}  // namespace velquo
