// Thunderbird's compose window as the agent's mail: what a saved draft keeps of a paste of HTML
// with an inline picture.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <iostream>

#include "tests/e2e/real/thunderbird_compose.h"

namespace velquo::e2e::real {
namespace {

using ::testing::HasSubstr;

TEST(ThunderbirdComposeTest, ADraftKeepsThePastedHtmlWithItsPictureAsAnInlinePart) {
  const Attachments files = Attachments::Make();
  ThunderbirdCompose mail;
  ASSERT_TRUE(mail.WaitReady());
  std::cout << "thunderbird start-up: " << mail.startup().count() << " ms\n";
  ASSERT_NE(mail.OpenCompose(), 0u);

  const std::string text = "您好🙂，附件请查收";
  const std::string picture = Base64Of(files.png);
  ClipboardOwner owner(
      {{"text/plain", text},
       {"text/html", text + "<br><img src=\"data:image/png;base64," + picture + "\">"}});
  ASSERT_TRUE(owner.WaitReady());
  ASSERT_TRUE(ClickAt(mail.BodyPoint()));
  ASSERT_TRUE(Keys({"ctrl+v"}));
  // A compose window just opened may take seconds before its body answers.
  ASSERT_TRUE(WaitUntil([&] { return !owner.Asked().empty(); }, 20s));

  const auto draft = mail.SaveDraft();
  ASSERT_TRUE(draft.has_value());
  EXPECT_THAT(*draft, HasSubstr(text));
  EXPECT_THAT(*draft, HasSubstr("Content-Type: multipart/related"));
  EXPECT_THAT(*draft, HasSubstr("<img src=\"cid:"));
  EXPECT_THAT(*draft, HasSubstr("Content-Type: image/png"));
  // The picture itself, as the part's base64 (wrapped at 72 columns).
  EXPECT_THAT(*draft, HasSubstr(picture.substr(0, 72)));
}

}  // namespace
}  // namespace velquo::e2e::real
