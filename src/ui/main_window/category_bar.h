#pragma once

#include <vector>

#include "store/records.h"
#include "ui/toolkit/card_list.h"
#include "ui/toolkit/palette.h"

namespace velquo {

// The bar of category chips. A chip's item data is the category id; its one text element is
// the title, drawn in `Palette` colour 0, or white on the highlighted selected chip.
class CategoryBar : public CardList {
  Q_OBJECT
 public:
  static constexpr std::uint32_t kSelectedText = 0xFEFFFFFF;
  static constexpr std::uint32_t kSelectedTextAfterFill = 0xFFFFFFFF;
  // Before the title of a team category's chip.
  static constexpr char kTeamMark[] = "☁ ";

  CategoryBar(const Palette& palette, QWidget* parent = nullptr);

  // Rebuilds every chip and selects chip `select`.
  void Fill(const std::vector<Category>& categories, int select);
  // Moves the selection, recolouring the previous and the new chip.
  void Select(int index);
  // Sets a chip's title in place (a team chip keeps its mark), in the colour its selection
  // state gives.
  void Rename(int index, const QString& title);
  // The category's title, without the team mark.
  QString Title(int index) const;
  int ClassIdAt(int index) const { return static_cast<int>(ItemData(index)); }

 protected:
  // The arrow keys choose a category as a click does, like the tabs they stand for.
  void KeyboardMove(int item) override;

 private:
  Palette palette_;
};

}  // namespace velquo
