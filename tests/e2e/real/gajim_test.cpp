// Gajim as the agent's GTK chat client: the customer receives a pasted text as a message, and
// a pasted picture and a pasted file list as uploads, once the send-files page is confirmed;
// what Velquo delivers there, with Enter as the post-action.
#include <gtest/gtest.h>
#include <signal.h>

#include <iostream>
#include <set>
#include <string>
#include <thread>

#include "tests/e2e/real/gajim_chat.h"

namespace velquo::e2e::real {
namespace {

// One Gajim for the suite; a Velquo of its own for each test.
class GajimChatTest : public ::testing::Test, public VelquoDesk {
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
  void TearDown() override { velquo_.reset(); }

  // Pastes what `owner` offers into the message box.
  static void Paste(ClipboardOwner& owner) {
    ASSERT_TRUE(owner.WaitReady());
    ASSERT_TRUE(chat_->FocusInput());
    ASSERT_TRUE(Keys({"ctrl+v"}));
    ASSERT_TRUE(WaitUntil([&] { return !owner.Asked().empty(); }, 5s));
  }

  // The checksums of the uploads among `messages` from `from` on. The files of one send-files
  // page are uploaded side by side: either may arrive first.
  static std::multiset<std::string> UploadsFrom(const std::vector<nlohmann::json>& messages,
                                                std::size_t from) {
    std::multiset<std::string> sums;
    for (std::size_t i = from; i < messages.size(); ++i) {
      sums.insert(messages[i].value("sha256", ""));
    }
    return sums;
  }
  static std::multiset<std::string> Sha256sOf(const Attachments& files) {
    return {Sha256Of(files.png), Sha256Of(files.pdf)};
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
  EXPECT_EQ(UploadsFrom(messages, before), Sha256sOf(*files_));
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

TEST_F(GajimChatTest, ThePhraseArrivesAsAMessageThenItsPictureAndPdfAsUploadsByDoubleClickAndDrag) {
  const RichPhrase phrase = RichPhrase::Make();
  ASSERT_TRUE(MakeLibrary({phrase.row}, {{chat_->WindowClass(), "回车键"}}));
  ASSERT_TRUE(StartVelquo());
  ASSERT_TRUE(FlipSwitch(kDoubleClickSwitch));
  for (const bool drag : {false, true}) {
    SCOPED_TRACE(drag ? "drag" : "double-click");
    const std::size_t before = chat_->Messages().size();
    if (drag) {
      ASSERT_TRUE(Drag(OnCard(0, 40), chat_->InputPoint()));
    } else {
      ASSERT_TRUE(chat_->FocusInput());
      ASSERT_TRUE(DoubleClickAt(OnCard(0, 200)));
    }
    const auto messages = chat_->WaitForMessages(before + 3, 30s);
    ASSERT_EQ(messages.size(), before + 3) << "class " << chat_->WindowClass() << "; received "
                                           << nlohmann::json(chat_->Messages()).dump();
    EXPECT_EQ(messages[before].value("body", ""), phrase.pasted);
    EXPECT_EQ(UploadsFrom(messages, before + 1), Sha256sOf(phrase.files));
  }
}

TEST_F(GajimChatTest, TheEnterWaitsForAGajimThatGetsNoProcessorForAWhileAfterTheDoubleClick) {
  ASSERT_TRUE(MakeLibrary({{"您好[微笑]，请稍等", ""}}, {{chat_->WindowClass(), "回车键"}}));
  ASSERT_TRUE(StartVelquo());
  ASSERT_TRUE(FlipSwitch(kDoubleClickSwitch));
  ASSERT_TRUE(chat_->FocusInput());
  const std::size_t before = chat_->Messages().size();
  std::string pid;
  ASSERT_TRUE(Agent({"getwindowpid", std::to_string(chat_->window())}, &pid));
  // A starved machine: Gajim runs again only 1.2 s after the double-click. Its paste handler
  // then waits in nested main loops for a file list and pictures before it reads the text,
  // and those loops take any Enter already queued: one sent before the text was read would
  // find the box empty and leave the text behind.
  const pid_t gajim = std::stoi(pid);
  ASSERT_EQ(kill(gajim, SIGSTOP), 0);
  const bool clicked = DoubleClickAt(OnCard(0, 200));
  std::this_thread::sleep_for(1200ms);
  ASSERT_EQ(kill(gajim, SIGCONT), 0);
  ASSERT_TRUE(clicked);
  const auto messages = chat_->WaitForMessages(before + 1, 30s);
  ASSERT_EQ(messages.size(), before + 1) << nlohmann::json(chat_->Messages()).dump();
  EXPECT_EQ(messages.back().value("body", ""), "您好🙂，请稍等");
  // Nothing was left in the box: an Enter there sends nothing more.
  ASSERT_TRUE(chat_->FocusInput());
  ASSERT_TRUE(Keys({"Return"}));
  EXPECT_TRUE(chat_->WaitForMessages(before + 2, 2s).empty());
}

TEST_F(GajimChatTest, GajimRegisteredThroughTheOfferIsListedByItsWindowClass) {
  ASSERT_TRUE(MakeLibrary({{"您好", ""}}, {}));
  ASSERT_TRUE(StartVelquo());
  ASSERT_TRUE(FlipSwitch(kDoubleClickSwitch));
  ASSERT_TRUE(chat_->FocusInput());
  ASSERT_TRUE(DoubleClickAt(OnCard(0, 200)));
  WindowId offer = 0;
  ASSERT_TRUE(WaitUntil([&] { return (offer = FindByClass("MsgBox_Ex")) != 0; }, 10s));
  ASSERT_TRUE(Agent({"windowactivate", "--sync", std::to_string(offer), "key", "Return"}));
  // Gajim is a Python program: listed by its window class, never as the interpreter.
  std::string listed;
  EXPECT_TRUE(WaitUntil(
      [&] {
        e2e::Run({"sqlite3", (dir_ / "data").string(), "SELECT name FROM applist"}, &listed);
        return !listed.empty();
      },
      5s));
  EXPECT_EQ(listed, chat_->WindowClass() + "\n");
  EXPECT_EQ(listed.find("python"), std::string::npos) << listed;
}

}  // namespace
}  // namespace velquo::e2e::real
