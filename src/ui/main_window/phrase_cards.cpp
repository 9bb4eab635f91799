#include "ui/main_window/phrase_cards.h"

#include "content/markup.h"
#include "ui/toolkit/skin.h"

namespace velquo {

namespace {

CardTemplate CardLayout() {
  CardTemplate card;
  card.Add(CardElement::Text(QRect(18, 8, 150, 25), 13, true));
  card.Add(CardElement::Text(QRect(18, 33, 260, 20)));
  card.Add(CardElement::Image(QRect(240, 8, 18, 18)));
  card.Add(CardElement::Text(QRect(260, 8, 30, 20), 12));
  card.Add(CardElement::Image(QRect(0, 5, 24, 24), false));
  card.Add(CardElement::Button(QRect(260, 8, 16, 16), QStringLiteral("delete"), false));
  return card;
}

}  // namespace

PhraseCards::PhraseCards(const Palette& palette, QWidget* parent)
    : CardList(Look::Cards, parent), palette_(palette) {
  SetItemSize(QSize(0, 60));
}

void PhraseCards::Fill(const std::vector<Phrase>& phrases, const IconFor& iconFor) {
  SetRedrawSuspended(true);
  Clear();
  decorated_ = -1;
  if (!HasTemplate()) SetTemplate(CardLayout());
  const QColor titleColour = skin::Argb(palette_[4]);
  const QColor contentColour = skin::Argb(palette_[1]);
  const QColor countColour = skin::Argb(palette_[2]);
  for (const Phrase& phrase : phrases) {
    const int card = Append(phrase.id);
    SetElementText(card, kTitle, QString::fromStdString(phrase.title));
    SetElementColour(card, kTitle, titleColour);
    SetElementText(card, kContent, QString::fromStdString(phrase.content));
    SetElementColour(card, kContent, contentColour);
    const int files = CountAttachments(phrase.file);
    if (files >= 1) {
      if (iconFor) SetElementImage(card, kIcon, iconFor(FirstAttachment(phrase.file)));
      SetElementText(card, kCount, QString::number(files));
      SetElementColour(card, kCount, countColour);
    }
  }
  SetRedrawSuspended(false);
  SetSelected(-1);
}

void PhraseCards::Decorate(int card) {
  if (card < 0 || card >= Count()) return;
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
