// Pastes on a real desktop beyond the chat clients' own formats: a client that asks blind for
// formats we never offered and reads the text while our Enter is on its way, and the
// clipboard given back once the paste was fetched.
#include <gtest/gtest.h>

#include <string>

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

}  // namespace
}  // namespace velquo
