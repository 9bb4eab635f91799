#pragma once

#include <QPixmap>
#include <functional>
#include <string>
#include <string_view>

#include "ui/toolkit/card_template.h"
#include "ui/toolkit/palette.h"

namespace velquo {

class CardList;

// The four elements every card of a phrase starts with, in the main list and in the match
// results: title, content as stored, the first attachment's icon and the attachment count.
namespace phrase_card {

enum Element { kTitle = 0, kContent, kIcon, kCount };
using IconFor = std::function<QPixmap(const std::string& path)>;

CardTemplate Elements();
// Writes a phrase into the four elements of `card`, in the palette's colours.
void Fill(CardList& list, int card, const Palette& palette, std::string_view title,
          std::string_view content, std::string_view fileColumn, const IconFor& iconFor);

// What one card shows of a phrase, and the item data it keeps.
struct Fields {
  std::string_view title;
  std::string_view content;
  std::string_view fileColumn;
  qint64 data = 0;
};
// Replaces every card of `list` by `count` phrases (`phraseAt(i)` the i-th), drawn once at
// the end, and selects the first.
void Refill(CardList& list, const Palette& palette, int count,
            const std::function<Fields(int)>& phraseAt, const IconFor& iconFor);

}  // namespace phrase_card
}  // namespace velquo
