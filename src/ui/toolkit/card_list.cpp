/*
 * A scroll area that paints a grid of items itself, with no child widgets. Every item keeps one
 * ElementState per element of the template. Each item's place comes from arithmetic on itemSize_,
 * spacing_, margin_, Columns() and the scroll value, both ways: ItemRect goes from index to
 * rectangle and ItemAt from point to index. Pointer moves run through TrackPointer and LeaveAll,
 * which keep hovered_ and hoveredButton_ and emit the enter and leave signals. A press records the
 * item and button it landed on, and the release is checked against that record before any click is
 * reported. While suspended_ is set, painting and scroll-range updates are skipped until
 * SetRedrawSuspended(false).
 */
#include "ui/toolkit/card_list.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>
#include <algorithm>

#include "ui/toolkit/card_list_accessible.h"
#include "ui/toolkit/skin.h"
#include "ui/toolkit/text_fit.h"

namespace velquo {

namespace {
// A tooltip shows a cut text whole, up to this many characters.
constexpr int kTooltipCharacters = 300;
}  // namespace

// The Chips look fixes a 91x31 chip with 4 spacing. Cards keep the defaults, width 0 and height
// 60, so each card spans the list's width.
CardList::CardList(Look look, QWidget* parent) : QAbstractScrollArea(parent), look_(look) {
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // Mouse tracking delivers mouseMoveEvent with no button held, and that is what drives hover.
  viewport()->setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  // Install registers the accessibility factory only on the first call, so building many lists is
  // harmless.
  CardListAccessible::Install();
  viewport()->setAutoFillBackground(false);  // the window's backdrop shows between items
  verticalScrollBar()->setSingleStep(20);
  if (look_ == Look::Chips) {
    itemSize_ = QSize(91, 31);
    spacing_ = 4;
  }
}

// Items are cleared because each item's elements vector is indexed by template element. Items made
// for the old template would not line up with the new one. hovered_ is reset directly, so no leave
// signal is emitted here.
void CardList::SetTemplate(CardTemplate cardTemplate) {
  template_ = std::move(cardTemplate);
  items_.clear();
  hovered_ = selected_ = -1;
  UpdateScrollRange();
}

void CardList::SetItemSize(QSize size) {
  itemSize_ = size;
  UpdateScrollRange();
}

void CardList::SetSpacing(int spacing) {
  spacing_ = spacing;
  UpdateScrollRange();
}

// Resuming recomputes the range and repaints the whole viewport once, covering every change made
// while suspended.
void CardList::SetRedrawSuspended(bool suspended) {
  suspended_ = suspended;
  if (!suspended_) UpdateScrollRange();
}

void CardList::SetEmptyText(const QString& text) {
  emptyText_ = text;
  viewport()->update();
}

void CardList::Clear() {
  // Leave signals go out while the hovered index still names an existing item.
  LeaveAll();
  items_.clear();
  selected_ = -1;
  pressedItem_ = pressedButton_ = -1;
  UpdateScrollRange();
}

// Only visibility is copied from the template. The text starts empty, the colour invalid and the
// image null. While suspended, the scroll range is left for the resume to update.
int CardList::Append(qint64 data) {
  Item item;
  item.data = data;
  item.elements.resize(template_.elements.size());
  for (std::size_t i = 0; i < template_.elements.size(); ++i) {
    item.elements[i].visible = template_.elements[i].visible;
  }
  items_.push_back(std::move(item));
  if (!suspended_) UpdateScrollRange();
  return Count() - 1;
}

// Both indices are bounds-checked. Out of range gives nullptr, so getters return default values
// and setters do nothing.
const CardList::ElementState* CardList::State(int item, int element) const {
  if (item < 0 || item >= Count()) return nullptr;
  const auto& elements = items_[item].elements;
  if (element < 0 || element >= static_cast<int>(elements.size())) return nullptr;
  return &elements[element];
}

CardList::ElementState* CardList::State(int item, int element) {
  // The non-const overload reuses the const one, so there is a single bounds check.
  return const_cast<ElementState*>(std::as_const(*this).State(item, element));
}

QString CardList::ElementText(int item, int element) const {
  const ElementState* state = State(item, element);
  return state ? state->text : QString();
}

void CardList::SetElementText(int item, int element, const QString& text) {
  if (ElementState* state = State(item, element)) {
    state->text = text;
    // Only this item's rectangle is invalidated, and only if it is on screen.
    RepaintItem(item);
  }
}

QColor CardList::ElementColour(int item, int element) const {
  const ElementState* state = State(item, element);
  return state ? state->colour : QColor();
}

void CardList::SetElementColour(int item, int element, const QColor& colour) {
  if (ElementState* state = State(item, element)) {
    state->colour = colour;
    RepaintItem(item);
  }
}

QPixmap CardList::ElementImage(int item, int element) const {
  const ElementState* state = State(item, element);
  return state ? state->image : QPixmap();
}

void CardList::SetElementImage(int item, int element, const QPixmap& image) {
  if (ElementState* state = State(item, element)) {
    state->image = image;
    RepaintItem(item);
  }
}

bool CardList::ElementVisible(int item, int element) const {
  const ElementState* state = State(item, element);
  // This is false for an index out of range, as well as for a hidden element.
  return state && state->visible;
}

void CardList::SetElementVisible(int item, int element, bool visible) {
  if (ElementState* state = State(item, element)) {
    state->visible = visible;
    RepaintItem(item);
  }
}

void CardList::SetSelected(int item) {
  // Any value out of range, including values below -1, clears the selection. No signal is emitted;
  // the old and the new item are repainted, and RepaintItem ignores -1.
  if (item < -1 || item >= Count()) item = -1;
  const int previous = selected_;
  selected_ = item;
  RepaintItem(previous);
  RepaintItem(selected_);
}

// n items need n-1 gaps, so one spacing is added back before dividing by item plus gap. In a
// 400-pixel viewport with chips: 400 - 4 + 4 = 400, and 400 / 95 gives 4 columns. Width 0 always
// gives 1 column.
int CardList::Columns() const {
  if (itemSize_.width() <= 0) return 1;
  const int usable = viewport()->width() - 2 * margin_ + spacing_;
  return std::max(1, usable / (itemSize_.width() + spacing_));
}

QSize CardList::CellSize() const {
  // Width 0 means full width: the viewport minus both margins.
  const int width = itemSize_.width() > 0 ? itemSize_.width() : viewport()->width() - 2 * margin_;
  return {width, itemSize_.height()};
}

// Items fill rows left to right. y is shifted by the scroll value, so the rectangle is in viewport
// coordinates. With 4 chip columns, item 5 is row 1, column 1: x = 2 + 95 = 97, y = 2 + 35 -
// scroll.
QRect CardList::ItemRect(int item) const {
  if (item < 0 || item >= Count()) return {};
  const int columns = Columns();
  const QSize cell = CellSize();
  const int x = margin_ + (item % columns) * (cell.width() + spacing_);
  const int y =
      margin_ + (item / columns) * (cell.height() + spacing_) - verticalScrollBar()->value();
  return {QPoint(x, y), cell};
}

// This is the inverse of ItemRect. Division puts a point that falls in a spacing gap into the cell
// before the gap, so the final contains test turns it into -1.
int CardList::ItemAt(QPoint point) const {
  if (Count() == 0) return -1;
  const int columns = Columns();
  const QSize cell = CellSize();
  const int contentY = point.y() + verticalScrollBar()->value() - margin_;
  const int x = point.x() - margin_;
  // This check is needed because integer division truncates toward zero: a point 3 pixels above
  // the first row would otherwise compute as row 0.
  if (contentY < 0 || x < 0) return -1;
  const int row = contentY / (cell.height() + spacing_);
  const int column = x / (cell.width() + spacing_);
  // The point lies right of the last column, in space no item fills.
  if (column >= columns) return -1;
  const int item = row * columns + column;
  if (item >= Count()) return -1;
  return ItemRect(item).contains(point) ? item : -1;
}

// item must be below Count. Only visible Button elements count, with rectangles relative to the
// item's top-left. The first match in template order wins.
int CardList::ButtonAt(int item, QPoint point) const {
  if (item < 0) return -1;
  const QRect rect = ItemRect(item);
  for (std::size_t i = 0; i < template_.elements.size(); ++i) {
    const CardElement& element = template_.elements[i];
    if (element.kind != CardElement::Kind::Button || !items_[item].elements[i].visible) continue;
    if (element.rect.translated(rect.topLeft()).contains(point)) return static_cast<int>(i);
  }
  return -1;
}

int CardList::ContentHeight() const {
  const int columns = Columns();
  // Rows round up: 10 items in 4 columns is 3 rows. With chips this is 2*2 + 3*31 + 2*4 = 105.
  // With no items the height is 0, not the margins.
  const int rows = (Count() + columns - 1) / columns;
  return rows == 0 ? 0 : 2 * margin_ + rows * itemSize_.height() + (rows - 1) * spacing_;
}

void CardList::UpdateScrollRange() {
  if (suspended_) return;
  const int content = ContentHeight();
  QScrollBar* bar = verticalScrollBar();
  // The page step is one screenful, so clicking the track scrolls a screen. The range stays at 0
  // while everything fits.
  bar->setPageStep(viewport()->height());
  bar->setRange(0, std::max(0, content - viewport()->height()));
  viewport()->update();
}

void CardList::RepaintItem(int item) {
  if (suspended_ || item < 0 || item >= Count()) return;
  const QRect rect = ItemRect(item);
  // The rectangle is grown by a pixel on each side to cover antialiased border pixels drawn on its
  // edge.
  if (rect.intersects(viewport()->rect())) viewport()->update(rect.adjusted(-1, -1, 1, 1));
}

void CardList::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  // Column count and scroll range both depend on the viewport size.
  UpdateScrollRange();
}

// The base scroll is not used. ItemRect already subtracts the scroll value, so a full repaint
// shows the new position. Content moved under a still pointer, so hover is checked again from the
// cursor.
void CardList::scrollContentsBy(int, int) {
  viewport()->update();
  if (inside_) TrackPointer(viewport()->mapFromGlobal(QCursor::pos()));
}

void CardList::paintEvent(QPaintEvent* event) {
  if (suspended_) return;
  QPainter painter(viewport());
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  const QRect area = event->rect();
  // The empty text shows only when there are no items and a text has been set.
  if (items_.empty() && !emptyText_.isEmpty()) {
    painter.setFont(skin::UiFont(13));
    painter.setPen(skin::Argb(skin::kMutedText));
    painter.drawText(viewport()->rect().adjusted(16, 16, -16, -16),
                     Qt::AlignHCenter | Qt::AlignTop | Qt::TextWrapAnywhere, emptyText_);
    return;
  }
  const int columns = Columns();
  const int rowHeight = itemSize_.height() + spacing_;
  const int top = verticalScrollBar()->value();
  // Only rows touching the exposed area are visited. With area top 0, scroll 100, margin 2 and
  // rows of 66 pixels, the first row is 98 / 66 = 1.
  const int firstRow = std::max(0, (area.top() + top - margin_) / rowHeight);
  const int lastRow = (area.bottom() + top - margin_) / rowHeight;
  for (int row = firstRow; row <= lastRow; ++row) {
    for (int column = 0; column < columns; ++column) {
      const int item = row * columns + column;
      // Indices grow row by row, so once one passes Count no later cell holds an item and painting
      // can stop.
      if (item >= Count()) return;
      const QRect rect = ItemRect(item);
      if (rect.intersects(area)) PaintItem(painter, item, rect);
    }
  }
}

// The background is drawn first, then the elements in template order, so later elements paint over
// earlier ones.
void CardList::PaintItem(QPainter& painter, int index, const QRect& rect) const {
  const bool selected = index == selected_;
  const bool hovered = index == hovered_;
  // A half-pixel inset keeps a 1-pixel pen inside the item's rectangle.
  const QRectF box = QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5);
  if (look_ == Look::Chips) {
    painter.setPen(selected
                       ? skin::Argb(skin::kAccent)
                       : (hovered ? skin::Argb(skin::kCardHoverBorder) : skin::Argb(0xFFCFEFDC)));
    painter.setBrush(selected ? skin::Argb(skin::kAccent)
                              : (hovered ? skin::Argb(skin::kAccentSoft) : QColor(Qt::white)));
    // A radius of half the height gives the chip semicircular ends.
    painter.drawRoundedRect(box, rect.height() / 2.0, rect.height() / 2.0);
  } else {
    QPen border(selected ? skin::Argb(skin::kAccent)
                         : (hovered ? skin::Argb(skin::kCardHoverBorder)
                                    : skin::Argb(skin::kCardBorder)));
    // The keyboard's current card stands out a little more.
    if (selected && hasFocus()) border.setWidthF(2);
    painter.setPen(border);
    painter.setBrush(selected ? QColor(0xF7, 0xFD, 0xF9) : skin::Argb(skin::kCardBackground));
    painter.drawRoundedRect(box, 6, 6);
  }

  const Item& item = items_[index];
  for (std::size_t i = 0; i < template_.elements.size(); ++i) {
    const CardElement& element = template_.elements[i];
    const ElementState& state = item.elements[i];
    if (!state.visible) continue;
    const QRect target = element.rect.translated(rect.topLeft());
    switch (element.kind) {
      case CardElement::Kind::Text: {
        // An element with empty text draws nothing, not even its font or pen change.
        if (state.text.isEmpty()) break;
        painter.setFont(skin::UiFont(element.pixelSize, element.bold));
        // An unset, invalid colour falls back to a dark grey.
        painter.setPen(state.colour.isValid() ? state.colour : QColor(0x30, 0x31, 0x33));
        if (element.multiLine) {
          QString text = state.text;
          // CRLF becomes a single LF, so each break counts as one line.
          text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
          const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWrapAnywhere;
          painter.drawText(target, flags, FitText(text, painter.font(), target.size(), flags));
        } else {
          // A one-line element previews a multi-line text on one line.
          QString text = state.text;
          // CRLF is replaced first, so that pair becomes one space rather than two.
          text.replace(QLatin1String("\r\n"), QLatin1String(" "));
          text.replace(QLatin1Char('\n'), QLatin1Char(' '));
          const int flags = Qt::AlignVCenter | Qt::TextSingleLine |
                            (look_ == Look::Chips ? Qt::AlignHCenter : Qt::AlignLeft);
          painter.drawText(target, flags,
                           painter.fontMetrics().elidedText(text, Qt::ElideRight, target.width()));
        }
        break;
      }
      case CardElement::Kind::Image: {
        if (state.image.isNull()) break;
        QSize size =
            state.image.deviceIndependentSize().toSize().scaled(target.size(), Qt::KeepAspectRatio);
        const QRect placed(target.x() + (target.width() - size.width()) / 2,
                           target.y() + (target.height() - size.height()) / 2, size.width(),
                           size.height());
        painter.drawPixmap(placed, state.image);
        break;
      }
      case CardElement::Kind::Button: {
        // The button is tinted only while the pointer is on this button of this item.
        const bool hot = index == hovered_ && static_cast<int>(i) == hoveredButton_;
        const int side = std::min(target.width(), target.height());
        const QColor tint = hot ? skin::Argb(skin::kDanger) : skin::Argb(skin::kMutedText);
        painter.drawPixmap(target.topLeft(), skin::Picture(element.picture, side, tint));
        break;
      }
    }
  }
}

bool CardList::viewportEvent(QEvent* event) {
  switch (event->type()) {
    // Enter and Leave are noted here and then still passed on to the base class.
    case QEvent::Enter:
      inside_ = true;
      emit listHovered(true);
      break;
    case QEvent::Leave:
      // Item and button leave signals go out before listHovered(false).
      LeaveAll();
      inside_ = false;
      emit listHovered(false);
      break;
    // The tooltip event is consumed, so the base class never shows a tooltip of its own over the
    // viewport.
    case QEvent::ToolTip: {
      const auto* help = static_cast<QHelpEvent*>(event);
      const QString text = CutTextAt(help->pos());
      if (text.isEmpty()) {
        QToolTip::hideText();
      } else {
        QToolTip::showText(help->globalPos(), CapText(text, kTooltipCharacters), viewport());
      }
      return true;
    }
    default:
      break;
  }
  return QAbstractScrollArea::viewportEvent(event);
}

// State is cleared before any signal, so a handler that looks at hover sees none. The button's
// leave comes before the item's leave.
void CardList::LeaveAll() {
  const int item = hovered_;
  const int button = hoveredButton_;
  hovered_ = hoveredButton_ = -1;
  if (button >= 0) emit buttonLeft(item, button);
  if (item >= 0) {
    RepaintItem(item);
    emit itemLeft(item);
  }
}

// When the item changes, the old item is left and the new one entered. The button is worked out
// after itemEntered.
void CardList::TrackPointer(QPoint point) {
  const int item = ItemAt(point);
  if (item != hovered_) {
    LeaveAll();
    if (item >= 0) {
      hovered_ = item;
      RepaintItem(item);
      emit itemEntered(item);
    }
  }
  // The item's handler may have changed which of its elements show; look again.
  const int button = hovered_ >= 0 ? ButtonAt(hovered_, point) : -1;
  if (button != hoveredButton_) {
    const int previous = hoveredButton_;
    hoveredButton_ = button;
    // The repaint swaps the button's tint. With no hovered item it does nothing.
    RepaintItem(hovered_);
    // Leaving the old button is reported before entering the new one.
    if (previous >= 0) emit buttonLeft(hovered_, previous);
    if (button >= 0) emit buttonEntered(hovered_, button);
  }
}

void CardList::RefreshHover() {
  // No mouse event is at hand, so the global cursor position is mapped into the viewport.
  const QPoint point = viewport()->mapFromGlobal(QCursor::pos());
  if (isVisible() && viewport()->rect().contains(point)) {
    TrackPointer(point);
  } else {
    // A hidden list, or a pointer outside the viewport, ends any hover.
    LeaveAll();
  }
}

// Only visible one-line text elements are checked, using the same font PaintItem draws with. The
// first one under the point whose full width exceeds its box gives the text.
QString CardList::CutTextAt(QPoint point) const {
  const int item = ItemAt(point);
  if (item < 0) return {};
  const QPoint inItem = point - ItemRect(item).topLeft();
  for (std::size_t i = 0; i < template_.elements.size(); ++i) {
    const CardElement& element = template_.elements[i];
    const ElementState& state = items_[item].elements[i];
    if (element.kind != CardElement::Kind::Text || element.multiLine || !state.visible ||
        !element.rect.contains(inItem)) {
      continue;
    }
    const QFontMetrics metrics(skin::UiFont(element.pixelSize, element.bold));
    if (metrics.horizontalAdvance(state.text) > element.rect.width()) return state.text;
  }
  return {};
}

void CardList::mouseMoveEvent(QMouseEvent* event) {
  TrackPointer(event->position().toPoint());
  QAbstractScrollArea::mouseMoveEvent(event);
}

void CardList::mousePressEvent(QMouseEvent* event) {
  const QPoint point = event->position().toPoint();
  const int item = ItemAt(point);
  if (event->button() == Qt::RightButton) {
    // A right-click is reported even outside every item, with -1, and it does not touch the press
    // record.
    emit itemRightClicked(item, event->globalPosition().toPoint());
    return;
  }
  if (event->button() != Qt::LeftButton) return;
  pressedItem_ = item;
  // ButtonAt returns -1 for item -1, so a press on empty space records no button.
  pressedButton_ = ButtonAt(item, point);
  // The press point is given relative to the item's top-left.
  if (item >= 0) emit itemPressed(item, point - ItemRect(item).topLeft());
}

void CardList::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const QPoint point = event->position().toPoint();
  const int item = ItemAt(point);
  // std::exchange clears the press record whatever happens next.
  const int pressedItem = std::exchange(pressedItem_, -1);
  const int pressedButton = std::exchange(pressedButton_, -1);
  // A click needs the release over the same item the press landed on.
  if (item < 0 || item != pressedItem) return;
  // A press on a button clicks only if it is released on that same button. A release elsewhere in
  // the item reports nothing. A press off every button reports itemClicked, wherever in the item
  // it is released.
  if (pressedButton >= 0 && ButtonAt(item, point) == pressedButton) {
    emit buttonClicked(item, pressedButton);
  } else if (pressedButton < 0) {
    emit itemClicked(item);
  }
}

void CardList::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const QPoint point = event->position().toPoint();
  const int item = ItemAt(point);
  // A double-click on a button is not an item double-click.
  if (item >= 0 && ButtonAt(item, point) < 0) emit itemDoubleClicked(item);
}

}  // namespace velquo
