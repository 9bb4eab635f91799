// Mousepad as the agent's plain editor: what it keeps of a paste offered in every form.
#include <gtest/gtest.h>

#include <iostream>

#include "tests/e2e/real/mousepad_editor.h"

namespace velquo::e2e::real {
namespace {

TEST(MousepadEditorTest, APasteOfRichContentKeepsItsText) {
  const Attachments files = Attachments::Make();
  MousepadEditor editor;
  ASSERT_TRUE(editor.WaitReady());
  std::cout << "mousepad start-up: " << editor.startup().count() << " ms\n";

  const std::string text = "您好🙂，附件请查收";
  ClipboardOwner owner({{"text/plain", text},
                        {"text/html", "<b>" + text + "</b>"},
                        {"text/uri-list", "file://" + files.pdf.string() + "\r\n"}});
  ASSERT_TRUE(owner.WaitReady());
  ASSERT_TRUE(ClickAt(editor.TextPoint()));
  ASSERT_TRUE(Keys({"ctrl+v"}));
  ASSERT_TRUE(WaitUntil([&] { return !owner.Asked().empty(); }, 5s));

  EXPECT_EQ(editor.SavedText(), text);
}

}  // namespace
}  // namespace velquo::e2e::real
