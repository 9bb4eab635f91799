/*
 * Sizes a phrase's drag card from the text's GB18030 byte length, and fills in its caption, text,
 * first attachment and attachment count.
 */
#include "aids/drag_card.h"

#include "common/text.h"
#include "content/markup.h"

namespace velquo {
namespace {

constexpr std::string_view kCaption = "拖放到输入框位置";
constexpr std::size_t kBytesPerLine = 38;
constexpr int kLineHeight = 25;
constexpr int kOneLineWindow = 120;
constexpr int kOneLineList = 90;
constexpr int kOneLineRow = 65;

}  // namespace

DragCard BuildDragCard(std::string_view text, std::string_view fileColumn) {
  DragCard card;
  card.caption = std::string(kCaption);
  card.text = std::string(text);
  card.firstAttachment = FirstAttachment(fileColumn);
  card.attachments = CountAttachments(fileColumn);

  const std::size_t length = Gb18030Length(text);
  if (length <= kBytesPerLine) {
    card.windowHeight = kOneLineWindow;
    card.listHeight = kOneLineList;
    card.rowHeight = kOneLineRow;
    card.textHeight = kLineHeight;
    return card;
  }
  // Rounds up: 38 bytes stays in the one-line branch, while 80 bytes gives 3 lines and h = 75.
  // That makes the row 115, the list 190, the window 195 and the text 75.
  const int lines = static_cast<int>((length + kBytesPerLine - 1) / kBytesPerLine);
  const int h = kLineHeight * lines;
  card.rowHeight = kOneLineRow + h - kLineHeight;
  card.listHeight = card.rowHeight + h;
  card.windowHeight = kOneLineWindow + h;
  card.textHeight = h;
  return card;
}

}  // namespace velquo
