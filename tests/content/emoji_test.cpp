/*
 * Checks the fixed face table: 97 faces in picker order, each with a unique bracketed name and
 * non-empty artwork, looked up by cell index or by name. It also checks the picker's table markup
 * of 7 rows by 15 cells, the qq renaming of eight names, and IsEmoji's length rule, which counts
 * bytes as GBK does.
 */
#include "content/emoji.h"

#include <gtest/gtest.h>

#include <set>

namespace velquo {
namespace {

TEST(EmojiNames, NinetySevenFacesInPickerOrder) {
  ASSERT_EQ(EmojiFaces().size(), 97u);
  const std::pair<int, std::string_view> anchors[] = {
      {0, "[微笑]"}, {21, "[愉快]"}, {43, "[糗大了]"}, {52, "[亲亲]"}, {80, "[發]"},
      {83, "[强]"},  {92, "[NO]"},   {93, "[OK]"},     {96, "[转圈]"},
  };
  for (auto [cell, name] : anchors) EXPECT_EQ(EmojiName(cell), name) << cell;
  // Cells outside 0 to 96, including the picker's trailing cells 97 to 104, name no face and
  // return empty.
  for (int blank : {-1, 97, 104, 105}) EXPECT_EQ(EmojiName(blank), "") << blank;

  std::set<std::string_view> names;
  for (const EmojiFace& face : EmojiFaces()) {
    EXPECT_TRUE(face.name.starts_with("[") && face.name.ends_with("]")) << face.name;
    EXPECT_FALSE(face.artwork.empty()) << face.name;
    EXPECT_EQ(EmojiArtwork(face.name), face.artwork);
    names.insert(face.name);
  }
  EXPECT_EQ(names.size(), 97u);
  EXPECT_EQ(EmojiArtwork("[旺柴]"), "🐶");
  EXPECT_EQ(EmojiArtwork("[不存在]"), "");
}

TEST(EmojiPicker, SevenRowsOfFifteenCellsEachSendingItsIndex) {
  std::string markup = EmojiPickerMarkup();
  EXPECT_TRUE(
      markup.starts_with("<table border=1 bordercolor=12632256  bgcolor=white>"
                         "<tr><td><a msg=0><image index=0 hotstyle=l></a></td>"
                         "<td><a msg=1><image index=1 hotstyle=l></a></td>"));
  EXPECT_NE(markup.find("<td><a msg=14><image index=14 hotstyle=l></a></td></tr>"
                        "<tr><td><a msg=15><image index=15 hotstyle=l></a></td>"),
            std::string::npos);
  // The table holds 105 cells, so the final msg and index are 104 although only 97 faces exist.
  EXPECT_TRUE(
      markup.ends_with("<td><a msg=104><image index=104 hotstyle=l></a></td></tr></table>"));

  auto count = [&](std::string_view what) {
    int n = 0;
    // Each search restarts one position past the last hit, so overlapping occurrences would also
    // be counted.
    for (auto at = markup.find(what); at != std::string::npos; at = markup.find(what, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("<tr>"), 7);
  EXPECT_EQ(count("</tr>"), 7);
  EXPECT_EQ(count("<td>"), 105);
}

TEST(RenameForQq, EightNamesInOrderAndNothingElse) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"[强][弱]", "/赞/踩"},
      {"[愉快][疯了][亲亲][嘴唇][庆祝][旺柴]", "/可爱/抓狂/左亲亲/示爱/喝彩/doge"},
      {"[左哼哼][右哼哼][微笑]", "[左哼哼][右哼哼][微笑]"},
      {"好[强]😀[强]", "好/赞😀/赞"},
      {"没有表情", "没有表情"},
  };
  // Only the listed names change; other faces such as [左哼哼] stay as they were, and surrounding
  // text is kept.
  for (auto [content, qq] : cases) EXPECT_EQ(RenameForQq(content), qq) << content;
}

TEST(IsEmoji, ThreeToNineBytesAsGbkCountsThem) {
  // A span passes when its length, brackets included, is 3 to 9 bytes with each Chinese character
  // counted as two. [abcdefgh] and [四个汉字] both come to 10 and fail, while [a微笑吧] comes to 1+1+6+1
  // = 9 and passes.
  const std::pair<std::string_view, bool> cases[] = {
      {"[]", false},
      {"[a]", true},
      {"[NO]", true},
      {"[abc]", true},
      {"[糗大了]", true},
      {"[abcdefg]", true},
      {"[abcdefgh]", false},
      {"[四个汉字]", false},
      // Nine bytes in GBK although twelve in UTF-8.
      {"[a微笑吧]", true},
      // GBK cannot hold it; GB18030 gives it four bytes.
      {"[😀]", true},
  };
  for (auto [span, emoji] : cases) EXPECT_EQ(IsEmoji(span), emoji) << span;
}

}  // namespace
}  // namespace velquo
