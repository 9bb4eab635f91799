// Mousepad as the agent's plain editor: what it keeps of a paste offered in every form, from an
// owner of our own and from Velquo.
#include <gtest/gtest.h>

#include <iostream>

#include "tests/e2e/real/mousepad_editor.h"

namespace velquo::e2e::real {
namespace {

class MousepadTest : public ::testing::Test, public VelquoDesk {
 protected:
  void SetUp() override {
    ASSERT_TRUE(editor_.WaitReady());
    std::cout << "mousepad start-up: " << editor_.startup().count() << " ms\n";
  }
  void TearDown() override { velquo_.reset(); }

  MousepadEditor editor_;
};

TEST_F(MousepadTest, APasteOfRichContentKeepsItsText) {
  const Attachments files = Attachments::Make();
  const std::string text = "您好🙂，附件请查收";
  ClipboardOwner owner({{"text/plain", text},
                        {"text/html", "<b>" + text + "</b>"},
                        {"text/uri-list", "file://" + files.pdf.string() + "\r\n"}});
  ASSERT_TRUE(owner.WaitReady());
  ASSERT_TRUE(ClickAt(editor_.TextPoint()));
  ASSERT_TRUE(Keys({"ctrl+v"}));
  ASSERT_TRUE(editor_.WaitModified());
  EXPECT_EQ(editor_.SavedText(), text);
}

TEST_F(MousepadTest, APhraseArrivesAsItsTextWithTheEmojiByDoubleClickAndByDrag) {
  const RichPhrase phrase = RichPhrase::Make();
  ASSERT_TRUE(MakeLibrary({phrase.row}, {{"mousepad"}}));
  ASSERT_TRUE(StartVelquo());
  ASSERT_TRUE(FlipSwitch(kDoubleClickSwitch));

  ASSERT_TRUE(ClickAt(editor_.TextPoint()));
  ASSERT_TRUE(DoubleClickAt(OnCard(0, 200)));
  ASSERT_TRUE(editor_.WaitModified());
  EXPECT_EQ(editor_.SavedText(), phrase.pasted);

  ASSERT_TRUE(Drag(OnCard(0, 40), editor_.TextPoint()));
  // Dropped where the click put the caret: the end of the one line.
  ASSERT_TRUE(editor_.WaitModified());
  EXPECT_EQ(editor_.SavedText(), phrase.pasted + phrase.pasted);
}

}  // namespace
}  // namespace velquo::e2e::real
