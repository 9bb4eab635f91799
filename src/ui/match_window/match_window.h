#pragma once

#include <functional>
#include <memory>

#include "store/match_result_set.h"
#include "ui/main_window/card_icons.h"
#include "ui/toolkit/palette.h"
#include "ui/toolkit/skinned_window.h"

namespace velquo {

class CardList;
class Shell;

// The pop-up of word-selection matching: the phrases of the latest search as cards, opened at
// the pointer; a click on one (or Enter on the current one) delivers it into the window the
// text was selected in. Up and Down choose, Escape hides it. As tall as its rows need, up to
// kHeight.
class MatchWindow : public SkinnedWindow {
  Q_OBJECT
 public:
  static constexpr int kWidth = 320;
  static constexpr int kHeight = 425;
  static constexpr char kListName[] = "搜索结果";

  using Deliver = std::function<void(const MatchEntry&)>;

  MatchWindow(Shell& shell, IconCache* icons, const Palette& palette, Deliver deliver);

  // Refills the cards from `results`, sets the title and shows the window at the pointer `at`,
  // as tall as its cards need: below and right of it where it fits, else to its left or above
  // it, on the pointer's screen and never taller than it (the cards scroll). The keyboard starts
  // on the first card.
  void ShowResults(std::shared_ptr<const MatchResultSet> results, QPoint at);

  CardList* List() const { return list_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Fill();
  void DeliverRow(int row);

  Shell& shell_;
  Palette palette_;
  CardIcons icons_;
  Deliver deliver_;
  CardList* list_ = nullptr;
  // The set the cards show; immutable, so a newer search never disturbs it.
  std::shared_ptr<const MatchResultSet> results_;
};

}  // namespace velquo
