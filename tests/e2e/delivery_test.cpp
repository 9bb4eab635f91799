// The agent's gestures on a real desktop: Velquo started on a library of our own, the fake chat
// client as the other application, xdotool as the agent's hands. What the client receives is
// checked byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "content/chat_format.h"
#include "tests/e2e/velquo_desk.h"

namespace velquo {
namespace {

using namespace e2e;

class DeliveryE2eTest : public VelquoDeskTest {
 protected:
  // Drags the mouse over the transcript's first line, as the agent selects a word; returns the
  // line's end, where the results open.
  static std::optional<Point> SelectFirstLine(const ChatClient& chat) {
    const Rect r = ClientRect(chat.window());
    const Point lineStart{r.left + 14, r.top + 24};
    const Point lineEnd{r.left + 300, r.top + 24};
    // A click below the line first: pressing on text already selected would drag it instead.
    if (!Agent({"mousemove", "--sync", Str(lineStart.x), Str(lineStart.y + 150),
                "click",     "1",      "sleep",          "0.1",
                "mousemove", "--sync", Str(lineStart.x), Str(lineStart.y),
                "mousedown", "1",      "sleep",          "0.1",
                "mousemove", "--sync", Str(lineEnd.x),   Str(lineEnd.y),
                "sleep",     "0.1",    "mouseup",        "1"})) {
      return std::nullopt;
    }
    return lineEnd;
  }

  // The results window once it shows `title`; 0 when it does not.
  static WindowId WaitForResults(std::string_view title) {
    WindowId results = 0;
    std::string shown;
    WaitUntil(
        [&] {
          results = FindByClass("SoWindow");
          if (results != 0) Agent({"getwindowname", Str(results)}, &shown);
          return results != 0 && shown.starts_with(title);
        },
        10s);
    return shown.starts_with(title) ? results : 0;
  }
};

TEST_F(DeliveryE2eTest, ADraggedCardArrivesInTheChatFormatOfTheWindowItIsDroppedOn) {
  const std::string content = "你好[强]，[微笑]再见";
  ASSERT_TRUE(MakeLibrary({{content, ""}}, {{app_}}));
  ASSERT_TRUE(StartVelquo());
  for (const std::string windowClass : {"TXGuiFoundation", "WeChatMainWndForPC"}) {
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
  ASSERT_TRUE(MakeLibrary({{"", "[file=" + picture.string() + "]\r\n"}}, {{app_}}));
  ASSERT_TRUE(StartVelquo());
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

TEST_F(DeliveryE2eTest, CapsLockTwiceThenASelectionShowsTheMatchesWithoutTouchingTheClipboard) {
  ASSERT_TRUE(MakeLibrary({{"关于退货：七天内可退", ""}, {"发货时间", ""}, {"退货地址见订单", ""}},
                          {{app_}}));
  ASSERT_TRUE(StartVelquo());
  ChatClient chat({.windowClass = "WeChatMainWndForPC",
                   .geometry = {420, 150, 1020, 600},
                   .transcript = "退货",
                   .extra = {"--own-clipboard", "what the agent copied before"}});
  ASSERT_TRUE(chat.WaitReady());  // the clipboard is the chat client's from now on

  // Off at start: a selection does nothing.
  ASSERT_TRUE(SelectFirstLine(chat));
  std::this_thread::sleep_for(800ms);
  EXPECT_EQ(FindByClass("SoWindow"), 0u);

  ASSERT_TRUE(Agent({"key", "Caps_Lock", "sleep", "0.18", "key", "Caps_Lock"}));
  std::this_thread::sleep_for(300ms);
  const std::size_t keysBefore = chat.Lines("key").size();
  const std::optional<Point> lineEnd = SelectFirstLine(chat);
  ASSERT_TRUE(lineEnd);
  const WindowId results = WaitForResults("退货 匹配结果2条");
  ASSERT_NE(results, 0u);
  const Rect shown = ClientRect(results);
  EXPECT_LE(std::abs(shown.left - lineEnd->x), 2);
  EXPECT_LE(std::abs(shown.top - lineEnd->y), 2);
  // Read from the selection: nobody asked for the agent's clipboard or replaced it, and no
  // key reached the chat window.
  EXPECT_TRUE(chat.Lines("clipboard").empty()) << chat.Lines("clipboard").front().at(1);
  EXPECT_EQ(chat.Lines("key").size(), keysBefore);

  // The second row, "退货地址见订单", into the window the text was selected in.
  ASSERT_TRUE(Agent({"mousemove", "--sync", Str(shown.left + 150),
                     Str(shown.top + 46 + 2 + 66 + 30), "click", "1"}));
  const auto formats = WaitForPaste(chat);
  ASSERT_TRUE(formats.count(std::string(kWeChatFormat)));
  EXPECT_EQ(formats.at(std::string(kWeChatFormat)), Hex(BuildChatXml("wx", "退货地址见订单\r\n")));
}

TEST_F(DeliveryE2eTest, AProgramThatKeepsNoSelectionIsCopiedFromAndTheAgentsTextComesBack) {
  ASSERT_TRUE(MakeLibrary({{"关于退货：七天内可退", ""}, {"发货时间", ""}}, {{app_}}));
  ASSERT_TRUE(StartVelquo());
  ChatClient chat({.windowClass = "WeChatMainWndForPC",
                   .geometry = {420, 150, 1020, 600},
                   .transcript = "退货",
                   .extra = {"--no-selection", "--own-clipboard", "what the agent copied before"}});
  ASSERT_TRUE(chat.WaitReady());
  ASSERT_TRUE(Agent({"key", "Caps_Lock", "sleep", "0.18", "key", "Caps_Lock"}));
  std::this_thread::sleep_for(300ms);

  ASSERT_TRUE(SelectFirstLine(chat));
  ASSERT_NE(WaitForResults("退货 匹配结果1条"), 0u);
  // Ctrl+C reached the chat window, and the agent's text is on the clipboard again.
  bool copied = false;
  for (const auto& line : chat.Lines("key")) {
    if (line.size() > 3 && line[1] == "press" && line[3] == "63") copied = true;  // c
  }
  EXPECT_TRUE(copied);
  EXPECT_TRUE(WaitUntil([] { return ClipboardText() == "what the agent copied before"; }, 5s))
      << ClipboardText();
}

TEST_F(DeliveryE2eTest, PlainClicksAndUnlistedWindowsNeverStartAMatch) {
  ASSERT_TRUE(MakeLibrary({{"退货说明", ""}}, {{"some_other_program"}}));
  ASSERT_TRUE(StartVelquo());
  ChatClient chat({.windowClass = "WeChatMainWndForPC",
                   .geometry = {420, 150, 1020, 600},
                   .transcript = "退货"});
  ASSERT_TRUE(chat.WaitReady());
  ASSERT_TRUE(Agent({"key", "Caps_Lock", "sleep", "0.18", "key", "Caps_Lock"}));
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
