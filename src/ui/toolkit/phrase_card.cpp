/*
 * Builds the four-element phrase card template and fills cards of a CardList from a phrase's text
 * and attachment column. The first attachment's icon is looked up through the caller's IconFor.
 */
#include "ui/toolkit/phrase_card.h"

#include "content/markup.h"
#include "ui/toolkit/card_list.h"
#include "ui/toolkit/skin.h"

namespace velquo::phrase_card {

CardTemplate Elements() {
  CardTemplate card;
  card.Add(CardElement::Text(QRect(18, 8, 150, 25), 13, true));
  card.Add(CardElement::Text(QRect(18, 33, 260, 20)));
  card.Add(CardElement::Image(QRect(240, 8, 18, 18)));
  card.Add(CardElement::Text(QRect(260, 8, 30, 20), 12));
  return card;
}

void Fill(CardList& list, int card, const Palette& palette, std::string_view title,
          std::string_view content, std::string_view fileColumn, const IconFor& iconFor) {
  list.SetElementText(card, kTitle, QString::fromUtf8(title.data(), qsizetype(title.size())));
  list.SetElementColour(card, kTitle, skin::Argb(palette[4]));
  list.SetElementText(card, kContent, QString::fromUtf8(content.data(), qsizetype(content.size())));
  list.SetElementColour(card, kContent, skin::Argb(palette[1]));
  const int files = CountAttachments(fileColumn);
  // The icon and count are written only when the column has at least one attachment. A card with
  // no files keeps those elements as they were.
  if (files >= 1) {
    if (iconFor) list.SetElementImage(card, kIcon, iconFor(FirstAttachment(fileColumn)));
    list.SetElementText(card, kCount, QString::number(files));
    list.SetElementColour(card, kCount, skin::Argb(palette[2]));
  }
}

void Refill(CardList& list, const Palette& palette, int count,
            const std::function<Fields(int)>& phraseAt, const IconFor& iconFor) {
  list.SetRedrawSuspended(true);
  list.Clear();
  // The template is set only when the list has none, so a list given its own template keeps it.
  if (!list.HasTemplate()) list.SetTemplate(Elements());
  for (int i = 0; i < count; ++i) {
    const Fields phrase = phraseAt(i);
    const int card = list.Append(phrase.data);
    Fill(list, card, palette, phrase.title, phrase.content, phrase.fileColumn, iconFor);
  }
  list.SetRedrawSuspended(false);
  // Selection goes to the first card, or to -1 for an empty list.
  list.SetSelected(list.Count() > 0 ? 0 : -1);
}

}  // namespace velquo::phrase_card
