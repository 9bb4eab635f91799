// Chromium as the agent's browser: a page's editable box, and what its paste event receives.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <iostream>

#include "tests/e2e/real/chromium_page.h"

namespace velquo::e2e::real {
namespace {

using ::testing::HasSubstr;

// The page's files that match `file` by name and content.
int CountFile(const std::vector<nlohmann::json>& pastes, std::size_t from,
              const std::filesystem::path& file) {
  // Every report from index `from` on is scanned, and each entry of its "files" that matches both
  // the file's base name and its SHA-256 adds one, since the bool converts to 0 or 1.
  int n = 0;
  for (std::size_t i = from; i < pastes.size(); ++i) {
    for (const nlohmann::json& f : pastes[i]["files"]) {
      n += f.value("name", "") == file.filename().string() &&
           f.value("sha256", "") == Sha256Of(file);
    }
  }
  return n;
}

// One Chromium for the suite; a Velquo of its own for each test.
class ChromiumTest : public ::testing::Test, public VelquoDesk {
 protected:
  // Chromium is started once for all tests. A failed start is kept in ready_ rather than asserted
  // here, so each test then fails on its own in SetUp. The start-up time is printed either way.
  static void SetUpTestSuite() {
    page_ = new ChromiumPage;
    ready_ = page_->WaitReady();
    std::cout << "chromium start-up: " << page_->startup().count() << " ms\n";
  }
  static void TearDownTestSuite() { delete page_; }
  void SetUp() override {
    ASSERT_TRUE(ready_);
    // Each test begins with an empty box, so the html of the latest input report holds only what
    // that test pasted.
    ASSERT_TRUE(page_->ClearBox());
  }
  void TearDown() override { velquo_.reset(); }

  static inline ChromiumPage* page_ = nullptr;
  static inline bool ready_ = false;
};

TEST_F(ChromiumTest, APasteOfHtmlWithAPictureAndAFileListReachesTheBoxAndThePasteEvent) {
  const Attachments files = Attachments::Make();
  // A count of 0 is met at once, so these calls return the reports so far. They serve as baselines
  // that keep earlier tests' reports out of the checks.
  const std::size_t inputs = page_->WaitForEvents("input", 0).size();
  const std::size_t pastes = page_->WaitForEvents("paste", 0).size();
  const std::string text = "您好🙂，附件请查收";
  const std::string picture = "data:image/png;base64," + Base64Of(files.png);
  // Four formats are offered together: the box should take the html (the text plus the picture as
  // a data URI), and the paste event should list the two files of the CRLF-separated uri-list.
  ClipboardOwner owner({{"text/plain", text},
                        {"text/html", text + "<br><img src=\"" + picture + "\">"},
                        {"image/png", FileBytes(files.png)},
                        {"text/uri-list", "file://" + files.png.string() + "\r\nfile://" +
                                              files.pdf.string() + "\r\n"}});
  ASSERT_TRUE(owner.WaitReady());
  ASSERT_TRUE(ClickAt(page_->BoxPoint()));
  ASSERT_TRUE(Keys({"ctrl+v"}));

  const auto input = page_->WaitForEvents("input", inputs + 1);
  ASSERT_EQ(input.size(), inputs + 1);
  const std::string html = input.back().value("html", "");
  EXPECT_THAT(html, HasSubstr(text));
  EXPECT_THAT(html, HasSubstr("<img src=\"" + picture + "\">"));

  // Counting from `pastes` looks only at this paste's reports: the PNG and the PDF must each
  // appear exactly once.
  const auto paste = page_->WaitForEvents("paste", pastes + 1);
  ASSERT_EQ(paste.size(), pastes + 1);
  EXPECT_EQ(CountFile(paste, pastes, files.png), 1) << paste.back().dump();
  EXPECT_EQ(CountFile(paste, pastes, files.pdf), 1) << paste.back().dump();
}

TEST_F(ChromiumTest, APhraseArrivesWholeByDoubleClickAndByDrag) {
  const RichPhrase phrase = RichPhrase::Make();
  ASSERT_TRUE(MakeLibrary({phrase.row}, {{"chromium"}}));
  ASSERT_TRUE(StartVelquo());
  ASSERT_TRUE(FlipSwitch(kDoubleClickSwitch));
  const std::string picture = "<img src=\"data:image/png;base64," + Base64Of(phrase.files.png);

  // The same phrase is delivered twice, first by double-clicking its card and then by dragging the
  // card onto the box. The box is cleared before each run so the checks see that delivery alone.
  for (const bool drag : {false, true}) {
    SCOPED_TRACE(drag ? "drag" : "double-click");
    ASSERT_TRUE(page_->ClearBox());
    const std::size_t inputs = page_->WaitForEvents("input", 0).size();
    const std::size_t pastes = page_->WaitForEvents("paste", 0).size();
    if (drag) {
      ASSERT_TRUE(Drag(OnCard(0, 40), page_->BoxPoint()));
    } else {
      ASSERT_TRUE(DoubleClickAt(OnCard(0, 200)));
    }
    // The PDF reaches the page as a file of its paste event (the page's own upload); the box
    // shows the text and the picture, and nothing of the files.
    EXPECT_TRUE(WaitUntil(
        [&] { return CountFile(page_->WaitForEvents("paste", 0), pastes, phrase.files.pdf) == 1; },
        10s));
    const auto input = page_->WaitForEvents("input", inputs + 1);
    // At least one new input report is required; the checks read only the last one.
    ASSERT_GT(input.size(), inputs);
    const std::string html = input.back().value("html", "");
    EXPECT_THAT(html, HasSubstr(phrase.pasted));
    EXPECT_THAT(html, HasSubstr(picture));
    EXPECT_THAT(html, ::testing::Not(HasSubstr("file:")));
    // The picture belongs in the box as an inline image, so it must not also arrive as a file of
    // the paste event.
    EXPECT_EQ(CountFile(page_->WaitForEvents("paste", 0), pastes, phrase.files.png), 0);
  }
}

}  // namespace
}  // namespace velquo::e2e::real
