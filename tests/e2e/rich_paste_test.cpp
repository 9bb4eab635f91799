// Pastes on a real desktop beyond the chat clients' own formats: a client that asks blind for
// formats we never offered and reads the text while our Enter is on its way, and the
// clipboard given back once the paste was fetched.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/file_bytes.h"
#include "tests/e2e/velquo_desk.h"

namespace velquo {
namespace {

using namespace e2e;

using RichPasteE2eTest = VelquoDeskTest;

TEST_F(RichPasteE2eTest, TheEnterAfterAPasteNeverOvertakesAGtkClientsReadOfTheText) {
  ASSERT_TRUE(MakeLibrary({{"您好[微笑]，附件请查收", ""}}, {{app_, "回车键"}}));
  ASSERT_TRUE(StartVelquo());
  ChatClient chat(
      {.windowClass = "Gajim", .geometry = {420, 150, 1020, 600}, .extra = {"--gtk-paste"}});
  ASSERT_TRUE(chat.WaitReady());
  // Each round is one chance for the Enter to arrive before the text.
  constexpr std::size_t kRounds = 6;
  for (std::size_t round = 1; round <= kRounds; ++round) {
    ASSERT_TRUE(Drag(OnCard(0, 40), InputBoxOf(chat)));
    ASSERT_TRUE(WaitUntil([&] { return chat.Lines("send").size() >= round; }, 20s));
    const auto send = chat.Lines("send")[round - 1];
    EXPECT_EQ(send.size() > 1 ? send[1] : "", Hex("您好🙂，附件请查收"))
        << "round " << round;
  }
  // What we never offered was refused, not answered empty.
  int blind = 0;
  for (const auto& ask : chat.Lines("ask")) {
    ASSERT_GE(ask.size(), 2u);
    if (ask[1] == "text/uri-list" || ask[1].starts_with("image/") ||
        ask[1] == "GTK_TEXT_BUFFER_CONTENTS") {
      ++blind;
      EXPECT_EQ(ask.size() > 2 ? ask[2] : "(empty)", "refused") << ask[1];
    }
  }
  EXPECT_EQ(blind, static_cast<int>(4 * kRounds));
}

TEST_F(RichPasteE2eTest, TheClipboardGetsBackWhatTheAgentHadCopiedOnceThePasteIsFetched) {
  ASSERT_TRUE(MakeLibrary({{"你好[微笑]", ""}}, {{app_}}));
  ASSERT_TRUE(StartVelquo());
  const std::string payload = "<WeChatRichEditFormat>copied</WeChatRichEditFormat>";
  ChatClient editor({.windowClass = "Editor",
                     .geometry = {420, 150, 1020, 600},
                     .extra = {"--own-clipboard", "复制的 text", "--own-wechat", payload}});
  ASSERT_TRUE(editor.WaitReady());
  ASSERT_TRUE(WaitUntil([] { return ClipboardText() == "复制的 text"; }, 10s));

  ASSERT_TRUE(Drag(OnCard(0, 40), InputBoxOf(editor)));
  const auto formats = WaitForPaste(editor);
  ASSERT_TRUE(formats.count("text/plain"));
  EXPECT_EQ(formats.at("text/plain"), Hex("你好🙂"));

  EXPECT_TRUE(WaitUntil([] { return ClipboardText() == "复制的 text"; }, 5s)) << ClipboardText();
  std::string wechat;
  e2e::Run({"xclip", "-o", "-selection", "clipboard", "-t", "WeChat_RichEdit_Format"}, &wechat);
  EXPECT_EQ(wechat, payload);
}

// Mousepad, a GTK text editor from Debian: the plainest real program a phrase goes into.
TEST_F(RichPasteE2eTest, MousepadReceivesTheTextWithItsEmoji) {
  const std::filesystem::path home = TempDir() / "mousepad";
  std::filesystem::create_directories(home);
  const std::filesystem::path file = home / "reply.txt";
  { std::ofstream(file).flush(); }
  // Its settings stay in memory and in the test's own folders.
  setenv("GSETTINGS_BACKEND", "memory", 1);
  setenv("XDG_CONFIG_HOME", home.c_str(), 1);
  ASSERT_TRUE(MakeLibrary({{"您好[微笑]，附件请查收", ""}}, {{"mousepad"}}));
  ASSERT_TRUE(StartVelquo());
  Process mousepad({"mousepad", file.string()});
  WindowId editor = 0;
  ASSERT_TRUE(WaitUntil(
      [&] {
        std::string out;
        Agent({"search", "--onlyvisible", "--class", "Mousepad"}, &out);
        editor = out.empty() ? 0 : std::stoull(out);
        return editor != 0;
      },
      20s));
  // Beside Velquo, not under it.
  ASSERT_TRUE(WaitUntil(
      [&] {
        Agent({"windowsize", Str(editor), "600", "450", "windowmove", Str(editor), "420", "150"});
        return ClientRect(editor).left >= 400;
      },
      10s));
  const Rect r = ClientRect(editor);
  ASSERT_TRUE(Drag(OnCard(0, 40), {r.left + r.Width() / 2, r.top + r.Height() / 2}));
  // Saved again and again until the paste has arrived: the file shows what the editor holds.
  std::string saved;
  EXPECT_TRUE(WaitUntil(
      [&] {
        Agent({"key", "ctrl+s", "sleep", "0.3"});
        saved = testing::ReadFile(file);
        return !saved.empty();
      },
      20s));
  EXPECT_EQ(saved, "您好🙂，附件请查收");
  mousepad.Kill(SIGTERM);
}

}  // namespace
}  // namespace velquo
