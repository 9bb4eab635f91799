/*
 * Tests paste profiles. ChooseProfile picks how an application receives a phrase, from its window
 * class, program file name and the profile the agent chose. PlanPaste turns a profile, window
 * class, phrase text and "[file=path]" list into ordered steps. Each step is a clipboard offer
 * with a post-action flag and a key to press after it. The plan also lists files it could not
 * paste or could not read, and LeftOverNotice words those for the agent. The fixture writes two
 * small files, one with a non-ASCII name, into a temp directory.
 */
#include "delivery/paste_profile.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "common/utf8_path.h"
#include "content/chat_format.h"
#include "content/paste_offers.h"
#include "support/file_bytes.h"
#include "support/temp_dir.h"

namespace velquo {
namespace {

TEST(PasteProfileTest, TheWindowClassDecidesFirstThenTheProgramFile) {
  struct Case {
    std::string_view windowClass;
    std::string_view fileName;
    PasteProfile want;
    // An empty chosen value means the agent picked no profile for the application.
    std::string_view chosen = {};
  } cases[] = {
      {"WeChatMainWndForPC", "WeChat.exe", PasteProfile::kChat},
      {"TXGuiFoundation", "chromium", PasteProfile::kChat},
      {"Chromium", "chromium", PasteProfile::kBrowser},
      {"Google-chrome", "chrome", PasteProfile::kBrowser},
      {"firefox-esr", "firefox-esr", PasteProfile::kBrowser},
      {"SomeElectronApp", "electron", PasteProfile::kBrowser},
      {"Gajim", "python3.11", PasteProfile::kGtkChat},
      {"dino", "dino", PasteProfile::kGtkChat},
      {"thunderbird", "thunderbird", PasteProfile::kMail},
      {"Evolution", "evolution", PasteProfile::kMail},
      {"", "thunderbird-bin", PasteProfile::kMail},
      // A browser's class wins over an editor's file name, and the other way round.
      {"Mousepad", "mousepad", PasteProfile::kPlain},
      {"Mousepad", "firefox", PasteProfile::kBrowser},
      {"Gajim", "firefox", PasteProfile::kGtkChat},
      {"", "", PasteProfile::kPlain},
      // The agent's choice for the application wins, except over the chat clients' formats.
      {"Chromium", "chromium", PasteProfile::kPlain, "plain"},
      {"Mousepad", "mousepad", PasteProfile::kMail, "mail"},
      {"Gajim", "Gajim", PasteProfile::kBrowser, "browser"},
      {"WeChatMainWndForPC", "WeChat.exe", PasteProfile::kChat, "plain"},
      {"Chromium", "chromium", PasteProfile::kBrowser, "unknown"},
  };
  // All three inputs are printed on failure.
  for (const Case& c : cases) {
    EXPECT_EQ(ChooseProfile(c.windowClass, c.fileName, c.chosen), c.want)
        << c.windowClass << " / " << c.fileName << " / " << c.chosen;
  }
  // Every choosable name must parse and print back unchanged, so ProfileNamed and ProfileName
  // agree on the full list.
  for (std::string_view name : kChoosableProfiles) {
    ASSERT_TRUE(ProfileNamed(name)) << name;
    EXPECT_EQ(ProfileName(*ProfileNamed(name)), name);
  }
}

class PastePlanTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The png's bytes end up inlined as the data URL that ends html_. The pdf is never inlined and
    // travels only as a file.
    testing::WriteFile(Utf8Path(png_), "PNG");
    testing::WriteFile(Utf8Path(pdf_), "%PDF");
    // The file list starts and ends with CRLF and has one "[file=…]" entry per line.
    files_ = "\r\n[file=" + png_ + "]\r\n[file=" + pdf_ + "]\r\n";
  }

  // Only text is set, so ExpectOffer also checks that html, files and formats are absent.
  static ClipboardContent Text(std::string text) {
    ClipboardContent c;
    c.text = std::move(text);
    return c;
  }
  static ClipboardContent Files(std::vector<std::string> files) {
    ClipboardContent c;
    c.files = std::move(files);
    return c;
  }
  static ClipboardContent Rich(std::string text, std::string html) {
    ClipboardContent c = Text(std::move(text));
    c.html = std::move(html);
    return c;
  }

  // Fields are compared one by one, so a failure names the field that differs.
  static void ExpectOffer(const ClipboardContent& got, const ClipboardContent& want) {
    EXPECT_EQ(got.text, want.text);
    EXPECT_EQ(got.html, want.html);
    EXPECT_EQ(got.files, want.files);
    EXPECT_EQ(got.formats, want.formats);
  }

  testing::TempDir dir_;
  // The png's name is non-ASCII, which Utf8Path must carry through to the file system.
  const std::string png_ = dir_.File("图.png");
  const std::string pdf_ = dir_.File("offer.pdf");
  std::string files_;
  // text_ holds a bracketed emoticon and angle brackets. unicode_ and html_ show what non-chat
  // profiles make of it: the emoticon becomes 🙂, and html also escapes the brackets and appends
  // the inlined picture.
  const std::string text_ = "您好[微笑]，<附件>请查收";
  const std::string unicode_ = "您好🙂，<附件>请查收";
  const std::string html_ =
      "您好🙂，&lt;附件&gt;请查收<img src=\"data:image/png;base64,UE5H\">";
};

TEST_F(PastePlanTest, EachProfileHasItsSteps) {
  struct Step {
    ClipboardContent offer;
    bool postAction;
    std::string keyAfter;
  };
  ClipboardContent chat = Text("");
  // The chat offer has empty text and one named format built from text and files together, so the
  // files travel inside the chat document.
  chat.formats = {{std::string(kWeChatFormat), BuildChatXml("wx", text_ + files_)}};
  struct Case {
    std::string_view name;
    PasteProfile profile;
    std::string_view windowClass;
    std::vector<Step> steps;
    std::vector<std::string> notPasted;
  } cases[] = {
      {"chat", PasteProfile::kChat, "WeChatMainWndForPC", {{chat, true, ""}}, {}},
      {"browser",
       PasteProfile::kBrowser,
       "Chromium",
       {{Rich(unicode_, html_), true, ""}, {Files({pdf_}), false, ""}},
       {}},
      {"gtk chat",
       PasteProfile::kGtkChat,
       "Gajim",
       // One send-files page for all: a second page would find no focused message box.
       {{Text(unicode_), true, ""}, {Files({png_, pdf_}), false, "回车键"}},
       {}},
      {"mail", PasteProfile::kMail, "thunderbird", {{Rich(unicode_, html_), true, ""}}, {pdf_}},
      {"plain", PasteProfile::kPlain, "Mousepad", {{Text(unicode_), true, ""}}, {}},
  };
  // Browser and mail inline the png into html. The browser offers the pdf alone as a second step
  // without post-action, while mail leaves the pdf in notPasted. Gtk chat sends both files in one
  // step followed by 回车键.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PastePlan plan = PlanPaste(c.profile, c.windowClass, text_, files_);
    ASSERT_EQ(plan.steps.size(), c.steps.size());
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
      SCOPED_TRACE(i);
      ExpectOffer(plan.steps[i].offer, c.steps[i].offer);
      EXPECT_EQ(plan.steps[i].postAction, c.steps[i].postAction);
      EXPECT_EQ(plan.steps[i].keyAfter, c.steps[i].keyAfter);
    }
    EXPECT_EQ(plan.notPasted, c.notPasted);
    // Both fixture files exist, so no case has unreadable files.
    EXPECT_TRUE(plan.unreadable.empty());
  }
}

TEST_F(PastePlanTest, WhatCannotBePastedIsNamedForTheAgent) {
  const std::string gone = dir_.File("gone.jpg");
  // gone.jpg is never written, so it is reported as unreadable rather than pasted.
  const PastePlan plan =
      PlanPaste(PasteProfile::kMail, "thunderbird", "", files_ + "[file=" + gone + "]\r\n");
  ASSERT_EQ(plan.steps.size(), 1u);
  // Without phrase text, the mail offer has no text at all (nullopt, not ""), only the png's html.
  EXPECT_EQ(plan.steps[0].offer.text, std::nullopt);
  EXPECT_EQ(plan.steps[0].offer.html, "<img src=\"data:image/png;base64,UE5H\">");
  EXPECT_EQ(plan.unreadable, std::vector<std::string>{gone});
  // The notice has one line per list, with bare file names, joined by CRLF.
  EXPECT_EQ(
      LeftOverNotice(plan),
      "此应用不能粘贴这些文件，请作为附件添加：offer.pdf\r\n这些图片读取失败，未粘贴：gone.jpg");
  // A browser places both files, so there is nothing left to report and the notice is empty.
  EXPECT_EQ(LeftOverNotice(PlanPaste(PasteProfile::kBrowser, "Chromium", "hi", files_)), "");
}

TEST_F(PastePlanTest, PicturesPastTheInlineBudgetGoAsFiles) {
  const std::string big = dir_.File("big.png");
  testing::WriteFile(big, "");
  // big.png alone fits, leaving two bytes under kMaxInlinePicture, which is less than png_'s three
  // bytes. So only big is inlined, and png_ goes in the files step.
  std::filesystem::resize_file(big, kMaxInlinePicture - 2);
  const PastePlan plan = PlanPaste(PasteProfile::kBrowser, "Chromium", "看",
                                   "\r\n[file=" + big + "]\r\n[file=" + png_ + "]\r\n");
  ASSERT_EQ(plan.steps.size(), 2u);
  const std::string& html = plan.steps[0].offer.html.value();
  // find and rfind give the same position only when the html holds exactly one "<img".
  EXPECT_EQ(html.find("<img"), html.rfind("<img"));  // the first picture only
  EXPECT_EQ(plan.steps[1].offer.files, std::vector<std::string>{png_});
  EXPECT_TRUE(plan.unreadable.empty());
}

TEST_F(PastePlanTest, APhraseWithoutTextStillPastesSomething) {
  // A plain program gets the files, as before profiles; a browser without pictures the files
  // alone, with the post-action after them.
  const std::string pdfOnly = "\r\n[file=" + pdf_ + "]\r\n";
  PastePlan plain = PlanPaste(PasteProfile::kPlain, "Mousepad", "", pdfOnly);
  ASSERT_EQ(plain.steps.size(), 1u);
  ExpectOffer(plain.steps[0].offer, Files({pdf_}));
  PastePlan browser = PlanPaste(PasteProfile::kBrowser, "Chromium", "", pdfOnly);
  ASSERT_EQ(browser.steps.size(), 1u);
  ExpectOffer(browser.steps[0].offer, Files({pdf_}));
  EXPECT_TRUE(browser.steps[0].postAction);
  // A phrase that is only CRLF still yields one step, offering empty text.
  PastePlan empty = PlanPaste(PasteProfile::kGtkChat, "Gajim", "", "\r\n");
  ASSERT_EQ(empty.steps.size(), 1u);
  ExpectOffer(empty.steps[0].offer, Text(""));
}

}  // namespace
}  // namespace velquo
