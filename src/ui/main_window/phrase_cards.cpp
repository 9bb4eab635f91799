/*
 * Builds the main window's phrase cards and tracks the hover decoration on at most one card. Fill
 * keeps its own copy of the phrases so PhraseAt can answer later, and gives each card the phrase
 * id as item data. Decorate puts the grip and the delete button in place of the card's icon and
 * count, saving the old values first. Undecorate puts those values back; the two calls share
 * decorated_, savedIcon_ and savedCount_.
 */
#include "ui/main_window/phrase_cards.h"

#include "ui/toolkit/phrase_card.h"
#include "ui/toolkit/skin.h"

namespace velquo {

namespace {

// Appended after the shared phrase_card elements in this order, so they land at the kGrip and
// kDelete indices that Decorate and Undecorate use.
CardTemplate CardLayout() {
  CardTemplate card = phrase_card::Elements();
  card.Add(CardElement::Image(QRect(0, 5, 24, 24), false));
  card.Add(CardElement::Button(QRect(260, 8, 16, 16), QStringLiteral("delete"), false));
  return card;
}

}  // namespace

PhraseCards::PhraseCards(const Palette& palette, QWidget* parent)
    : CardList(Look::Cards, parent), palette_(palette) {
  SetItemSize(QSize(0, 60));
}

void PhraseCards::Fill(std::vector<Phrase> phrases, const IconFor& iconFor) {
  SetRedrawSuspended(true);
  Clear();
  // Clear removed the decorated card, so the index is dropped here; otherwise a later Undecorate
  // would write the saved icon and count onto whichever new card took that index.
  decorated_ = -1;
  // The template is set only on the first fill; later fills reuse it.
  if (!HasTemplate()) SetTemplate(CardLayout());
  phrases_ = std::move(phrases);
  for (const Phrase& phrase : phrases_) {
    const int card = Append(phrase.id);
    phrase_card::Fill(*this, card, palette_, phrase.title, phrase.content, phrase.file, iconFor);
  }
  SetRedrawSuspended(false);
  SetSelected(-1);
}

void PhraseCards::Decorate(int card) {
  if (card < 0 || card >= Count()) return;
  // Restores any other decorated card first, so the saved icon and count always belong to the card
  // named by decorated_.
  Undecorate();
  decorated_ = card;
  savedIcon_ = ElementImage(card, kIcon);
  savedCount_ = ElementText(card, kCount);
  SetElementImage(card, kIcon, QPixmap());
  SetElementText(card, kCount, QString());
  SetElementImage(card, kGrip, skin::Picture(QStringLiteral("grip"), 24, skin::Argb(0xFFB1B6BF)));
  SetElementVisible(card, kGrip, true);
  SetElementVisible(card, kDelete, true);
}

void PhraseCards::Undecorate() {
  // decorated_ is reset before the range check, so an index left out of range by a smaller list
  // still clears the state.
  const int card = std::exchange(decorated_, -1);
  if (card < 0 || card >= Count()) return;
  SetElementImage(card, kIcon, savedIcon_);
  SetElementText(card, kCount, savedCount_);
  SetElementVisible(card, kGrip, false);
  SetElementVisible(card, kDelete, false);
  savedIcon_ = QPixmap();
  savedCount_.clear();
}

}  // namespace velquo
