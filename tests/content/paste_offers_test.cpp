/*
 * Tests the helpers that turn a saved phrase into what is pasted. Known bracketed emoji names
 * become Unicode characters, text becomes HTML with line breaks, and pictures recognised by
 * extension are inlined as base64 data URIs. ReadPicture checks the type and the size on disk
 * before reading.
 */
#include "content/paste_offers.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/file_bytes.h"
#include "support/temp_dir.h"

namespace velquo {
namespace {

// Only known names are replaced. Unknown bracketed text, stray or unclosed brackets and empty
// input stay as written, and in "[[...]]" the inner name is replaced while the outer brackets
// stay.
TEST(PasteOffersTest, EmojiNamesThePickerDrawsBecomeUnicodeAndOtherBracketsStay) {
  struct Case {
    std::string_view text;
    std::string_view want;
  } cases[] = {
      {"您好[微笑]，附件请查收", "您好🙂，附件请查收"},
      {"[强][弱]", "👍👎"},
      {"[旺柴]", "🐶"},
      {"[不是表情][NO]", "[不是表情]🙅"},
      {"[[微笑]]", "[🙂]"},
      {"a]b[c", "a]b[c"},
      {"[微笑", "[微笑"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(WithUnicodeEmoji(c.text), c.want) << c.text;
}

// Standard base64: each 3 bytes become 4 characters, and a last group of 1 or 2 bytes is padded
// with "==" or "=". NUL and bytes above 0x7F encode like any other.
TEST(PasteOffersTest, Base64PadsTheLastGroup) {
  struct Case {
    std::string_view bytes;
    std::string_view want;
  } cases[] = {
      {"", ""},        {"f", "Zg=="},        {"fo", "Zm8="},
      {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {std::string_view("\xff\x00\xfe", 3), "/wD+"},
  };
  for (const Case& c : cases) EXPECT_EQ(Base64(c.bytes), c.want) << c.want;
}

TEST(PasteOffersTest, HtmlEscapesTheTextKeepsItsLinesAndPutsPicturesInline) {
  // &, <, >, " and ' are escaped, and each of CRLF, LF and a lone CR becomes one <br>.
  EXPECT_EQ(PhraseHtml("<b>Tom & \"Jerry\"</b> it's\r\nline two\nthree\r", {}),
            "&lt;b&gt;Tom &amp; &quot;Jerry&quot;&lt;/b&gt; it&#39;s<br>line two<br>three<br>");
  // Pictures follow the text in the given order, each as an <img> whose data URI carries its type
  // and base64 bytes.
  EXPECT_EQ(
      PhraseHtml("看图", {{"image/png", "PNG"}, {"image/jpeg", "\xff\xd8"}}),
      "看图<img src=\"data:image/png;base64,UE5H\"><img src=\"data:image/jpeg;base64,/9g=\">");
}

TEST(PasteOffersTest, PicturesAreKnownByTheirExtensionInAnyCase) {
  // Only the last extension counts, and case is ignored; a name whose only "png" is not an
  // extension has no type.
  EXPECT_EQ(PictureType("/tmp/a.PNG"), "image/png");
  EXPECT_EQ(PictureType("/tmp/照片.jpeg"), "image/jpeg");
  EXPECT_EQ(PictureType("/tmp/a.Gif"), "image/gif");
  EXPECT_EQ(PictureType("/tmp/offer.pdf"), "");
  EXPECT_EQ(PictureType("/tmp/a.png.txt"), "");
  EXPECT_EQ(PictureType("/tmp/png"), "");
}

TEST(PasteOffersTest, APictureIsReadWholeOrNotAtAll) {
  testing::TempDir dir;
  const std::filesystem::path png = dir.path() / "a.png";
  // The 13 bytes include a NUL, so the string is built with an explicit length, and it must come
  // back whole.
  testing::WriteFile(png, std::string("\x89PNG\r\n\x1a\n\0data", 13));
  const std::optional<Picture> read = ReadPicture(png.string());
  ASSERT_TRUE(read);
  EXPECT_EQ(read->type, "image/png");
  EXPECT_EQ(read->bytes, std::string("\x89PNG\r\n\x1a\n\0data", 13));

  EXPECT_FALSE(ReadPicture((dir.path() / "missing.png").string()));
  const std::filesystem::path pdf = dir.path() / "offer.pdf";
  testing::WriteFile(pdf, "%PDF");
  // A file that exists but has no picture type is refused.
  EXPECT_FALSE(ReadPicture(pdf.string()));
  // Too large to carry inline: the size on disk decides, before anything is read.
  const std::filesystem::path big = dir.path() / "big.png";
  testing::WriteFile(big, "");
  // One byte over the limit is enough to refuse. The file holds no written data, so only its size
  // can reject it.
  std::filesystem::resize_file(big, kMaxInlinePicture + 1);
  EXPECT_FALSE(ReadPicture(big.string()));
}

}  // namespace
}  // namespace velquo
