// Gajim as the agent's GTK chat client: the customer receives a pasted text as a message, and
// a pasted picture and a pasted file list as uploads, once the send-files page is confirmed.
#include <gtest/gtest.h>

#include <iostream>

#include "tests/e2e/real/gajim_chat.h"

namespace velquo::e2e::real {
namespace {

// One Gajim for the suite: it takes seconds to start.
class GajimChatTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    files_ = new Attachments(Attachments::Make());
    chat_ = new GajimChat;
    ready_ = chat_->WaitReady();
    std::cout << "gajim start-up (to online): " << chat_->startup().count() << " ms\n";
  }
  static void TearDownTestSuite() {
    delete chat_;
    delete files_;
  }
  void SetUp() override {
    ASSERT_TRUE(ready_);
    ASSERT_TRUE(chat_->ClearInput());
  }

  // Pastes what `owner` offers into the message box.
  static void Paste(ClipboardOwner& owner) {
    ASSERT_TRUE(owner.WaitReady());
    ASSERT_TRUE(chat_->FocusInput());
    ASSERT_TRUE(Keys({"ctrl+v"}));
    ASSERT_TRUE(WaitUntil([&] { return !owner.Asked().empty(); }, 5s));
  }

  static inline Attachments* files_ = nullptr;
  static inline GajimChat* chat_ = nullptr;
  static inline bool ready_ = false;
};

TEST_F(GajimChatTest, APastedTextIsSentAsOneMessage) {
  const std::size_t before = chat_->Messages().size();
  const std::string text = "您好🙂，附件请查收";
  ClipboardOwner owner({{"text/plain", text}});
  Paste(owner);
  ASSERT_TRUE(Keys({"Return"}));
  const auto messages = chat_->WaitForMessages(before + 1);
  ASSERT_EQ(messages.size(), before + 1);
  EXPECT_EQ(messages.back().value("body", ""), text);
}

TEST_F(GajimChatTest, PastedFilesAreUploadedWhenTheSendFilesPageIsConfirmed) {
  const std::size_t before = chat_->Messages().size();
  ClipboardOwner owner({{"text/uri-list", "file://" + files_->png.string() + "\r\nfile://" +
                                              files_->pdf.string() + "\r\n"}});
  Paste(owner);
  ASSERT_TRUE(Keys({"Return"}));
  const auto messages = chat_->WaitForMessages(before + 2);
  ASSERT_EQ(messages.size(), before + 2);
  EXPECT_EQ(messages[before].value("sha256", ""), Sha256Of(files_->png)) << messages[before];
  EXPECT_EQ(messages[before + 1].value("sha256", ""), Sha256Of(files_->pdf))
      << messages[before + 1];
}

TEST_F(GajimChatTest, APastedPictureIsUploadedAsAPng) {
  const std::size_t before = chat_->Messages().size();
  ClipboardOwner owner({{"image/png", FileBytes(files_->png)}});
  Paste(owner);
  ASSERT_TRUE(Keys({"Return"}));
  const auto messages = chat_->WaitForMessages(before + 1);
  ASSERT_EQ(messages.size(), before + 1);
  // Gajim saves the picture it was given as a PNG of its own making.
  EXPECT_TRUE(messages.back().value("url", "").ends_with(".png")) << messages.back();
  EXPECT_GT(messages.back().value("size", 0), 0) << messages.back();
}

}  // namespace
}  // namespace velquo::e2e::real
