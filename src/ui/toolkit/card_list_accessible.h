#pragma once

#include <QAccessibleWidget>
#include <map>

namespace velquo {

class CardList;

// What screen readers see of a CardList: a list whose items are named by their texts (a
// card's title and content, a chip's title), with their place and selection.
class CardListAccessible : public QAccessibleWidget {
 public:
  explicit CardListAccessible(CardList* list);
  ~CardListAccessible() override;

  // Makes every CardList described by this class; once per process.
  static void Install();

  int childCount() const override;
  QAccessibleInterface* child(int index) const override;
  int indexOfChild(const QAccessibleInterface* child) const override;
  QAccessibleInterface* childAt(int x, int y) const override;
  QAccessibleInterface* focusChild() const override;

 private:
  CardList* List() const;
  // One interface per item index, made when first asked for.
  mutable std::map<int, QAccessible::Id> items_;
};

}  // namespace velquo
