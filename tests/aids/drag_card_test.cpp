/*
 * Checks BuildDragCard, which sizes a drag card from its text's length in GB18030 bytes and
 * carries the caption, the text and the attachments of a phrase's file column. Heights step up
 * once the text begins a new 38-byte line: 38 bytes fit one line, 39 start a second and 77 a
 * third. The file column holds CRLF-separated [file=...] entries, and the card keeps the first
 * path and the number of entries.
 */
#include "aids/drag_card.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace velquo {
namespace {

// Concatenates piece `times` times; a count of zero or less leaves the result empty.
std::string Repeat(std::string_view piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

TEST(DragCardTest, HeightsGrowByOneLineForEveryThirtyEightGb18030BytesBegun) {
  struct Case {
    std::string text;
    int window, list, row, textHeight;
  } cases[] = {
      {"", 120, 90, 65, 25},
      {std::string(38, 'a'), 120, 90, 65, 25},
      {std::string(39, 'a'), 170, 140, 90, 50},
      {std::string(76, 'a'), 170, 140, 90, 50},
      {std::string(77, 'a'), 195, 190, 115, 75},
      // Chinese characters take two bytes each: 19 fit one line although UTF-8 needs 57.
      {Repeat("话", 19), 120, 90, 65, 25},
      {Repeat("话", 19) + "a", 170, 140, 90, 50},
  };
  for (const Case& c : cases) {
    DragCard card = BuildDragCard(c.text, "");
    EXPECT_EQ(card.windowHeight, c.window) << c.text.size();
    EXPECT_EQ(card.listHeight, c.list) << c.text.size();
    EXPECT_EQ(card.rowHeight, c.row) << c.text.size();
    EXPECT_EQ(card.textHeight, c.textHeight) << c.text.size();
  }
}

TEST(DragCardTest, TextsBeyondGbkAreCountedAsGb18030) {
  // "话" takes 2 bytes and the emoji 4: 18 · 2 + 4 = 40 bytes, two lines.
  EXPECT_EQ(BuildDragCard(Repeat("话", 18) + "\xF0\x9F\x98\x80", "").windowHeight, 170);
  // Two ASCII letters in place of the 4-byte emoji make exactly 38 bytes, which still fits one
  // line.
  EXPECT_EQ(BuildDragCard(Repeat("话", 18) + "ab", "").windowHeight, 120);
}

TEST(DragCardTest, CarriesTheCaptionTextAndTheFirstAttachmentWithTheCount) {
  DragCard card = BuildDragCard("你好", "[file=/home/a/报价.xlsx]\r\n[file=/home/a/logo.png]\r\n");
  EXPECT_EQ(card.caption, "拖放到输入框位置");
  EXPECT_EQ(card.text, "你好");
  EXPECT_EQ(card.firstAttachment, "/home/a/报价.xlsx");
  EXPECT_EQ(card.attachments, 2);

  DragCard plain = BuildDragCard("你好", "");
  EXPECT_EQ(plain.firstAttachment, "");
  EXPECT_EQ(plain.attachments, 0);
}

}  // namespace
}  // namespace velquo
