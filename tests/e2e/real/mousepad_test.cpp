// Mousepad as the agent's plain editor: what it keeps of a paste offered in every form.
#include <gtest/gtest.h>

#include <iostream>

#include "tests/e2e/real/mousepad_editor.h"

namespace velquo::e2e::real {
namespace {

class MousepadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(editor_.WaitReady());
    std::cout << "mousepad start-up: " << editor_.startup().count() << " ms\n";
  }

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

}  // namespace
}  // namespace velquo::e2e::real
