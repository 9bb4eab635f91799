// The keyboard path of a CardList: the arrow keys, Home, End, PageUp and PageDown move the
// current item, Enter activates it.
#include <QAccessible>
#include <QKeyEvent>
#include <QScrollBar>
#include <algorithm>

#include "ui/toolkit/card_list.h"

namespace velquo {

// Scrolls the least distance that shows the whole item, keeping margin_ clear at the edge it comes
// in from.
void CardList::EnsureVisible(int item) {
  if (item < 0 || item >= Count()) return;
  const QRect rect = ItemRect(item);
  QScrollBar* bar = verticalScrollBar();
  if (rect.top() < margin_) {
    bar->setValue(bar->value() + rect.top() - margin_);
  } else if (rect.bottom() > viewport()->height() - margin_) {
    // QRect's bottom is top + height - 1, hence the +1. The scroll bar clamps the value to its
    // range.
    bar->setValue(bar->value() + rect.bottom() - viewport()->height() + margin_ + 1);
  }
}

void CardList::KeyboardMove(int item) {
  SetSelected(item);
  EnsureVisible(item);
  if (QAccessible::isActive()) {
    // Screen readers follow the keyboard to the new item.
    QAccessibleEvent focus(this, QAccessible::Focus);
    // The child index tells the reader which item took the focus.
    focus.setChild(item);
    QAccessible::updateAccessibility(&focus);
  }
}

void CardList::keyPressEvent(QKeyEvent* event) {
  // With no items, keys go to the scroll area.
  if (Count() == 0) {
    QAbstractScrollArea::keyPressEvent(event);
    return;
  }
  const int last = Count() - 1;
  const int columns = Columns();
  const int rowStep = itemSize_.height() + spacing_;
  // One page is the rows that fit in the viewport, at least one: a 200-pixel viewport with
  // 66-pixel rows gives 3 rows, times the columns.
  const int page = columns * std::max(1, viewport()->height() / rowStep);
  const int current = selected_;
  int next = current;
  switch (event->key()) {
    case Qt::Key_Up:
      // With no selection, Up and Left start from the last item. The other moves start from the
      // first. Left and Right step one index, so they wrap between rows.
      next = current < 0 ? last : current - columns;
      break;
    case Qt::Key_Down:
      next = current < 0 ? 0 : current + columns;
      break;
    case Qt::Key_Left:
      next = current < 0 ? last : current - 1;
      break;
    case Qt::Key_Right:
      next = current < 0 ? 0 : current + 1;
      break;
    case Qt::Key_PageUp:
      next = current < 0 ? 0 : current - page;
      break;
    case Qt::Key_PageDown:
      next = current < 0 ? 0 : current + page;
      break;
    case Qt::Key_Home:
      next = 0;
      break;
    case Qt::Key_End:
      next = last;
      break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (current >= 0) emit itemActivated(current);
      return;
    default:
      QAbstractScrollArea::keyPressEvent(event);
      return;
  }
  // A row or page step past either end stops at the end.
  next = std::clamp(next, 0, last);
  // A move that changes nothing, such as at either end, triggers no selection, scroll or
  // accessibility event.
  if (next != current) KeyboardMove(next);
}

void CardList::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  // The repaint lets the selected card's thicker focus border appear or go.
  viewport()->update();
}

void CardList::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  viewport()->update();
}

}  // namespace velquo
