#pragma once

#include <QPoint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "store/keyboard_index.h"
#include "ui/main_window/card_icons.h"
#include "ui/toolkit/palette.h"
#include "ui/toolkit/skinned_window.h"

class QLineEdit;

namespace velquo {

class CardList;
class Shell;

// The keyboard-search pop-up: a search field with the focus and the best matching phrases
// below it as the match results' cards; the keys move through them and Enter delivers one.
class SearchWindow : public SkinnedWindow {
  Q_OBJECT
 public:
  static constexpr int kWidth = 320;
  static constexpr int kHeight = 470;
  // Cards shown at most; the caption tells how many matched.
  static constexpr std::size_t kShown = 50;

  struct Actions {
    std::function<void(const Phrase& phrase, bool clipboardOnly)> deliver;
    std::function<void()> cancel;  // Escape: the focus goes back
  };

  SearchWindow(Shell& shell, IconCache* icons, const Palette& palette, Actions actions);

  // Empties the field, shows every phrase and opens at `at`, kept on the screen holding it.
  void Open(std::shared_ptr<const KeyboardIndex> index, std::shared_ptr<const UseCounts> uses,
            QPoint at);
  // A newer index or newer counts: the same query is searched again.
  void Update(std::shared_ptr<const KeyboardIndex> index, std::shared_ptr<const UseCounts> uses);

  QLineEdit* Field() const { return field_; }
  CardList* List() const { return list_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Search();
  void Fill();
  void Select(int row);
  void Deliver(int row, bool clipboardOnly);

  Shell& shell_;
  Palette palette_;
  CardIcons icons_;
  Actions actions_;
  QLineEdit* field_ = nullptr;
  CardList* list_ = nullptr;
  std::shared_ptr<const KeyboardIndex> index_;
  std::shared_ptr<const UseCounts> uses_;
  // Every hit of `matchedQuery_`, kept so that typing on only looks at them again.
  std::string matchedQuery_;
  std::vector<KeyboardIndex::Hit> matched_;
  std::vector<KeyboardIndex::Hit> shown_;
};

}  // namespace velquo
