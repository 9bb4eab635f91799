// Chromium as the agent's browser: what a page's editable box gets from a paste of HTML with a
// picture, a picture and a file list, put on the clipboard by an owner of our own.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <iostream>

#include "tests/e2e/real/chromium_page.h"

namespace velquo::e2e::real {
namespace {

using ::testing::HasSubstr;

TEST(ChromiumPageTest, APasteOfHtmlWithAPictureAndAFileListReachesTheBoxAndThePasteEvent) {
  const Attachments files = Attachments::Make();
  ChromiumPage page;
  ASSERT_TRUE(page.WaitReady());
  std::cout << "chromium start-up: " << page.startup().count() << " ms\n";

  const std::string text = "您好🙂，附件请查收";
  const std::string picture = "data:image/png;base64," + Base64Of(files.png);
  ClipboardOwner owner({{"text/plain", text},
                        {"text/html", text + "<br><img src=\"" + picture + "\">"},
                        {"image/png", FileBytes(files.png)},
                        {"text/uri-list", "file://" + files.png.string() + "\r\nfile://" +
                                              files.pdf.string() + "\r\n"}});
  ASSERT_TRUE(owner.WaitReady());
  ASSERT_TRUE(ClickAt(page.BoxPoint()));
  ASSERT_TRUE(Keys({"ctrl+v"}));

  const auto input = page.WaitForEvents("input");
  ASSERT_EQ(input.size(), 1u);
  const std::string html = input[0].value("html", "");
  EXPECT_THAT(html, HasSubstr(text));
  EXPECT_THAT(html, HasSubstr("<img src=\"" + picture + "\">"));

  const auto paste = page.WaitForEvents("paste");
  ASSERT_EQ(paste.size(), 1u);
  const nlohmann::json& got = paste[0]["files"];
  ASSERT_EQ(got.size(), 2u) << paste[0].dump();
  EXPECT_EQ(got[0].value("name", ""), "picture.png");
  EXPECT_EQ(got[0].value("sha256", ""), Sha256Of(files.png));
  EXPECT_EQ(got[1].value("name", ""), "leaflet.pdf");
  EXPECT_EQ(got[1].value("sha256", ""), Sha256Of(files.pdf));
}

}  // namespace
}  // namespace velquo::e2e::real
