/*
 * Drives the chip bar on top of CardList. Fill rebuilds every chip from the categories. Select,
 * Rename and Title work on a single chip and keep its team mark and its selection colour
 * consistent.
 */
#include "ui/main_window/category_bar.h"

#include "ui/toolkit/skin.h"

namespace velquo {

CategoryBar::CategoryBar(const Palette& palette, QWidget* parent)
    : CardList(Look::Chips, parent), palette_(palette) {}

void CategoryBar::Fill(const std::vector<Category>& categories, int select) {
  // Drawing is suspended while the chips are rebuilt, so they are painted once, at the end.
  SetRedrawSuspended(true);
  Clear();
  // The template is made on the first fill only; later fills reuse it.
  if (!HasTemplate()) {
    CardTemplate chip;
    chip.Add(CardElement::Text(QRect(3, 3, 85, 25)));
    SetTemplate(std::move(chip));
  }
  const QColor text = skin::Argb(palette_[0]);
  for (const Category& category : categories) {
    // Append returns the new chip's index, which addresses its single text element at index 0.
    const int chip = Append(category.id);
    const QString title = QString::fromStdString(category.title);
    SetElementText(chip, 0, category.team ? QString::fromUtf8(kTeamMark) + title : title);
    SetElementColour(chip, 0, text);
  }
  // An out-of-range value, such as -1 or Count(), leaves no chip selected.
  if (select >= 0 && select < Count()) {
    SetSelected(select);
    SetElementColour(select, 0, skin::Argb(kSelectedTextAfterFill));
  }
  SetRedrawSuspended(false);
}

void CategoryBar::Select(int index) {
  const int previous = Selected();
  // The previous chip goes back to palette colour 0 before the selection moves.
  if (previous >= 0) SetElementColour(previous, 0, skin::Argb(palette_[0]));
  SetSelected(index);
  if (Selected() >= 0) SetElementColour(Selected(), 0, skin::Argb(kSelectedText));
}

void CategoryBar::KeyboardMove(int item) {
  EnsureVisible(item);
  emit itemClicked(item);
}

QString CategoryBar::Title(int index) const {
  const QString text = ElementText(index, 0);
  const QString mark = QString::fromUtf8(kTeamMark);
  // The mark is removed by prefix, in UTF-16 units of the decoded mark.
  return text.startsWith(mark) ? text.mid(mark.size()) : text;
}

void CategoryBar::Rename(int index, const QString& title) {
  const QString mark = QString::fromUtf8(kTeamMark);
  // Whether the chip is a team chip is read from its current text, not from a category record.
  SetElementText(index, 0, ElementText(index, 0).startsWith(mark) ? mark + title : title);
  SetElementColour(index, 0, skin::Argb(index == Selected() ? kSelectedText : palette_[0]));
}

}  // namespace velquo
