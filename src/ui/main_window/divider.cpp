/*
 * Holds the divider arithmetic and the divider widget. On a left press the widget captures the
 * pointer and reports each move in main-window coordinates, together with the grab offset. The
 * owner asks DividerRule::For whether to follow, end or ignore the move, and applies the layout
 * that Follow returns.
 */
#include "ui/main_window/divider.h"

#include <QMouseEvent>
#include <QPainter>

#include "ui/toolkit/skin.h"

namespace velquo {

DividerRule::Step DividerRule::For(Over over, int y) {
  switch (over) {
    case Over::Bar:
      // Over the bar: y 100 ends the drag, y 150 follows it, and y 125 or anything from 190 up is
      // ignored.
      if (y < 125) return Step::End;
      return y >= 126 && y < 190 ? Step::Follow : Step::Ignore;
    case Over::List:
      if (y > 195) return Step::End;
      // Over the list: y 126 to 194 follows, y 195 and anything below 126 are ignored, and
      // anything above 195 ends the drag.
      return y >= 126 && y < 195 ? Step::Follow : Step::Ignore;
    case Over::Elsewhere:
      break;
  }
  return Step::Ignore;
}

// For example, y 160, grab 4, barTop 40 and windowHeight 600 give dividerTop 156, barHeight 116,
// listTop 166 and listHeight 600 − 166 − 11 = 423.
DividerRule::Layout DividerRule::Follow(int y, int grab, int barTop, int windowHeight) {
  Layout layout{};
  layout.dividerTop = y - grab;
  layout.barHeight = layout.dividerTop - barTop;
  // Right below the divider: a list reaching under it would hide part of its first card.
  layout.listTop = y - grab + kDividerHeight;
  layout.listHeight = windowHeight - layout.listTop - kMargin;
  return layout;
}

Divider::Divider(QWidget* parent) : QWidget(parent) {
  setCursor(Qt::SizeVerCursor);
}

void Divider::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(dragging_ ? skin::Argb(skin::kAccent) : skin::Argb(0xFFD3D7DE));
  const QRectF grip(width() / 2.0 - 18, height() / 2.0 - 1.5, 36, 3);
  painter.drawRoundedRect(grip, 1.5, 1.5);
}

void Divider::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  grab_ = event->position().toPoint().y();
  dragging_ = true;
  // The grab keeps moves arriving while the pointer is off the thin strip.
  grabMouse();
  update();
}

void Divider::mouseMoveEvent(QMouseEvent* event) {
  if (!dragging_) return;
  // grab_ is the press height within the divider. It is passed on so that Follow keeps the divider
  // under the point where it was held.
  emit moved(mapTo(window(), event->position().toPoint()), grab_);
}

void Divider::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !dragging_) return;
  EndDrag();
  // released is emitted only when the button ends the drag; EndDrag called by the owner emits
  // nothing.
  emit released();
}

void Divider::EndDrag() {
  // The guard means that a second call, after the drag has ended, does not release the mouse
  // again.
  if (!dragging_) return;
  dragging_ = false;
  releaseMouse();
  update();
}

}  // namespace velquo
