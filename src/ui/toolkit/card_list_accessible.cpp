/*
 * Exposes a CardList and its items to accessibility clients. Install registers a factory that
 * gives each CardList a CardListAccessible. That object creates one CardItemAccessible per item
 * index the first time it is asked. It registers it with QAccessible, caches its id by index and
 * deletes every cached id when it is destroyed. Item interfaces hold only the list and the index
 * and read text, place and selection from the list's public getters each time.
 */
#include "ui/toolkit/card_list_accessible.h"

#include <QStringList>

#include "ui/toolkit/card_list.h"

namespace velquo {

namespace {

// One item of a CardList. Holds the list and the index; an index the list no longer has makes
// it invalid.
class CardItemAccessible : public QAccessibleInterface {
 public:
  // Only the index is kept, so every answer reflects the list as it is now.
  CardItemAccessible(CardList* list, int item) : list_(list), item_(item) {}

  // Only the upper bound is checked: shrinking the list below the index makes this item invalid.
  bool isValid() const override { return list_ && item_ < list_->Count(); }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return Parent()->window(); }
  QAccessibleInterface* parent() const override { return Parent(); }
  int childCount() const override { return 0; }
  QAccessibleInterface* child(int) const override { return nullptr; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessible::Role role() const override { return QAccessible::ListItem; }
  void setText(QAccessible::Text, const QString&) override {}

  QString text(QAccessible::Text kind) const override {
    // Only the name is answered. It is the visible, non-empty text elements, with whitespace
    // collapsed, joined by a full-width comma.
    if (kind != QAccessible::Name || !isValid()) return {};
    QStringList parts;
    const CardTemplate& layout = list_->Template();
    for (std::size_t i = 0; i < layout.elements.size(); ++i) {
      const int element = static_cast<int>(i);
      if (layout.elements[i].kind != CardElement::Kind::Text ||
          !list_->ElementVisible(item_, element)) {
        continue;
      }
      const QString text = list_->ElementText(item_, element).simplified();
      if (!text.isEmpty()) parts << text;
    }
    return parts.join(QStringLiteral("，"));
  }

  QRect rect() const override {
    if (!isValid()) return {};
    const QRect item = list_->ItemRect(item_);
    // Viewport coordinates are mapped to screen coordinates.
    return {list_->viewport()->mapToGlobal(item.topLeft()), item.size()};
  }

  QAccessible::State state() const override {
    QAccessible::State state;
    // Selectable and focusable are set even for an invalid item.
    state.selectable = true;
    state.focusable = true;
    if (!isValid()) return state;
    state.selected = list_->Selected() == item_;
    state.focused = state.selected && list_->hasFocus();
    // An item scrolled out of the viewport reports invisible.
    state.invisible = !list_->viewport()->rect().intersects(list_->ItemRect(item_));
    return state;
  }

 private:
  QAccessibleInterface* Parent() const { return QAccessible::queryAccessibleInterface(list_); }

  CardList* list_;
  int item_;
};

QAccessibleInterface* Factory(const QString& className, QObject* object) {
  // The class name is matched with its namespace. Any other object gets nullptr and is left to
  // other factories.
  if (className == QLatin1String("velquo::CardList") && object && object->isWidgetType()) {
    return new CardListAccessible(static_cast<CardList*>(object));
  }
  return nullptr;
}

}  // namespace

CardListAccessible::CardListAccessible(CardList* list)
    : QAccessibleWidget(list, QAccessible::List) {}

CardListAccessible::~CardListAccessible() {
  // Each interface registered in child() is handed back to QAccessible here.
  for (const auto& [item, id] : items_) QAccessible::deleteAccessibleInterface(id);
}

void CardListAccessible::Install() {
  // A function-local static runs the lambda only on the first call.
  static const bool installed = [] {
    QAccessible::installFactory(Factory);
    return true;
  }();
  (void)installed;
}

CardList* CardListAccessible::List() const {
  return static_cast<CardList*>(widget());
}

int CardListAccessible::childCount() const {
  return List()->Count();
}

QAccessibleInterface* CardListAccessible::child(int index) const {
  // An index out of range gives nullptr.
  if (index < 0 || index >= List()->Count()) return nullptr;
  auto found = items_.find(index);
  // The first request registers an interface, and later ones return the same id. Entries stay
  // cached after the list shrinks and report invalid.
  if (found == items_.end()) {
    const QAccessible::Id id =
        QAccessible::registerAccessibleInterface(new CardItemAccessible(List(), index));
    found = items_.emplace(index, id).first;
  }
  return QAccessible::accessibleInterface(found->second);
}

int CardListAccessible::indexOfChild(const QAccessibleInterface* child) const {
  // This is a linear search of the cache, so only interfaces made by child() are found.
  for (const auto& [item, id] : items_) {
    if (QAccessible::accessibleInterface(id) == child) return item;
  }
  return -1;
}

QAccessibleInterface* CardListAccessible::childAt(int x, int y) const {
  // Screen coordinates are mapped back into the viewport. A miss gives -1, which child() turns
  // into nullptr.
  const QPoint point = List()->viewport()->mapFromGlobal(QPoint(x, y));
  return child(List()->ItemAt(point));
}

QAccessibleInterface* CardListAccessible::focusChild() const {
  // nullptr is returned without focus. With focus and no selection, child(-1) also gives nullptr.
  if (!List()->hasFocus()) return nullptr;
  return child(List()->Selected());
}

}  // namespace velquo
