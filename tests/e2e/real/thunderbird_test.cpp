// Thunderbird's compose window as the agent's mail: what a saved draft keeps of a paste of HTML
// with an inline picture, from an owner of our own and from Velquo.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <optional>

#include "tests/e2e/real/thunderbird_compose.h"

namespace velquo::e2e::real {
namespace {

using ::testing::HasSubstr;

// One Thunderbird for the suite; a Velquo of its own for each test.
class ThunderbirdTest : public ::testing::Test, public VelquoDesk {
 protected:
  static void SetUpTestSuite() {
    mail_ = new ThunderbirdCompose;
    ready_ = mail_->WaitReady();
    std::cout << "thunderbird start-up: " << mail_->startup().count() << " ms\n";
  }
  static void TearDownTestSuite() { delete mail_; }
  void SetUp() override { ASSERT_TRUE(ready_); }
  void TearDown() override { velquo_.reset(); }

  // The draft holds the text, and the picture as an inline part the HTML refers to.
  static void ExpectTextAndInlinePicture(const std::string& draft, const std::string& text,
                                         const std::filesystem::path& png) {
    EXPECT_THAT(draft, HasSubstr(text));
    EXPECT_THAT(draft, HasSubstr("Content-Type: multipart/related"));
    EXPECT_THAT(draft, HasSubstr("<img src=\"cid:"));
    EXPECT_THAT(draft, HasSubstr("Content-Type: image/png"));
    // The picture itself, as the part's base64 (wrapped at 72 columns).
    EXPECT_THAT(draft, HasSubstr(Base64Of(png).substr(0, 72)));
  }

  static inline ThunderbirdCompose* mail_ = nullptr;
  static inline bool ready_ = false;
};

TEST_F(ThunderbirdTest, ADraftKeepsThePastedHtmlWithItsPictureAsAnInlinePart) {
  const Attachments files = Attachments::Make();
  const std::string text = "您好🙂，附件请查收";
  ClipboardOwner owner({{"text/plain", text},
                        {"text/html", text + "<br><img src=\"data:image/png;base64," +
                                          Base64Of(files.png) + "\">"}});
  ASSERT_TRUE(owner.WaitReady());
  // A compose window that has not finished loading drops the paste or takes it in its To
  // field, and nothing outside tells when it has: a draft without the body is tried again in
  // a new window.
  std::optional<std::string> draft;
  for (int attempt = 0; attempt < 3; ++attempt) {
    ASSERT_NE(mail_->OpenCompose(), 0u);
    const std::size_t asked = owner.Asked().size();
    ASSERT_TRUE(ClickAt(mail_->BodyPoint()));
    ASSERT_TRUE(Keys({"ctrl+v"}));
    WaitUntil([&] { return owner.Asked().size() > asked; }, 10s);
    draft = mail_->SaveDraft();
    ASSERT_TRUE(draft.has_value());
    if (draft->find("Content-Type: multipart/related") != std::string::npos) break;
  }
  ExpectTextAndInlinePicture(*draft, text, files.png);
}

TEST_F(ThunderbirdTest, APhraseArrivesWithItsInlinePictureAndANoticeNamesThePdfToAttach) {
  const RichPhrase phrase = RichPhrase::Make();
  // The second card's PDF has a name of its own: each gesture's notice is told apart.
  const std::filesystem::path pdf = phrase.files.pdf.parent_path() / "price-list.pdf";
  std::filesystem::copy_file(phrase.files.pdf, pdf,
                             std::filesystem::copy_options::overwrite_existing);
  std::filesystem::permissions(pdf, std::filesystem::perms::others_read,
                               std::filesystem::perm_options::add);
  PhraseRow second = phrase.row;
  second.file.replace(second.file.find(phrase.files.pdf.string()), phrase.files.pdf.string().size(),
                      pdf.string());
  // Listed under the name of its program file (the launcher links to thunderbird-bin): an
  // unlisted application gets the offer to add it, and the settings window that follows
  // stops the recording of clicks while it is open.
  ASSERT_TRUE(MakeLibrary({phrase.row, second}, {{"thunderbird-bin"}}));
  ASSERT_TRUE(StartVelquo());
  ASSERT_TRUE(FlipSwitch(kDoubleClickSwitch));
  for (const bool drag : {false, true}) {
    SCOPED_TRACE(drag ? "drag" : "double-click");
    const int card = drag ? 1 : 0;
    const std::string pdfName = (drag ? pdf : phrase.files.pdf).filename().string();
    // As above: a compose window not yet loaded loses the paste; tried again in a new one.
    std::optional<std::string> draft;
    for (int attempt = 0; attempt < 3; ++attempt) {
      ASSERT_NE(mail_->OpenCompose(), 0u);
      if (drag) {
        ASSERT_TRUE(Drag(OnCard(card, 40), mail_->BodyPoint()));
      } else {
        ASSERT_TRUE(ClickAt(mail_->BodyPoint()));
        ASSERT_TRUE(DoubleClickAt(OnCard(card, 200)));
      }
      // The notice is Velquo's own window, named by its text; it may be gone again already.
      EXPECT_NE(WaitForWindow(pdfName, 10s, false), 0u) << pdfName;
      draft = mail_->SaveDraft();
      if (draft && draft->find("Content-Type: multipart/related") != std::string::npos) break;
    }
    ASSERT_TRUE(draft.has_value());
    ExpectTextAndInlinePicture(*draft, phrase.pasted, phrase.files.png);
    EXPECT_THAT(*draft, ::testing::Not(HasSubstr(pdfName)));
  }
}

}  // namespace
}  // namespace velquo::e2e::real
