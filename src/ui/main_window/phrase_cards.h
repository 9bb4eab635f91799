#pragma once

#include <QPixmap>
#include <functional>
#include <string>
#include <vector>

#include "store/records.h"
#include "ui/toolkit/card_list.h"
#include "ui/toolkit/palette.h"
#include "ui/toolkit/phrase_card.h"

namespace velquo {

// The phrase cards. A card's item data is the phrase id; its six elements are the title, the
// content as stored, the first attachment's icon and the attachment count, and, while the
// pointer is over the card, the drag grip and the delete button.
class PhraseCards : public CardList {
  Q_OBJECT
 public:
  enum Element { kTitle = 0, kContent, kIcon, kCount, kGrip, kDelete };
  using IconFor = phrase_card::IconFor;

  PhraseCards(const Palette& palette, QWidget* parent = nullptr);

  // Rebuilds every card; no card is selected afterwards.
  void Fill(std::vector<Phrase> phrases, const IconFor& iconFor);

  // Hover decorations: the grip and the delete button take the place of the icon and the
  // count, which come back when the pointer leaves.
  void Decorate(int card);
  void Undecorate();
  int Decorated() const { return decorated_; }

  int PhraseIdAt(int card) const { return static_cast<int>(ItemData(card)); }
  // The phrase a card shows, kept from the fill so gestures need not copy the library.
  const Phrase& PhraseAt(int card) const { return phrases_.at(card); }

 private:
  Palette palette_;
  std::vector<Phrase> phrases_;
  int decorated_ = -1;
  QPixmap savedIcon_;
  QString savedCount_;
};

}  // namespace velquo
