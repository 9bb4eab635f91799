/*
 * Parses a small table markup with regular expressions into rows of cells, and shows the result as
 * a popup grid. Each cell takes a message from an <a msg=…> tag and an image index from an <image
 * index=…> tag. Every cell is a square of side_ plus padding, laid out from a fixed margin, so
 * sizing, painting and hit-testing all share the CellSide and CellRect arithmetic. Mouse moves
 * record the hovered cell in hot_ for highlighting, and a left release inside a cell emits
 * cellClicked with its message.
 */
#include "ui/toolkit/table_tip.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QScreen>
#include <algorithm>

#include "ui/toolkit/skin.h"

namespace velquo {

namespace {

// A value of the markup: a bare word or a quoted text.
QString Attribute(const QString& tag, const QString& name) {
  // The name must start at a word boundary. The value is either quoted (group 2) or bare up to
  // whitespace or '>' (group 3).
  const QRegularExpression pattern(QStringLiteral("\\b%1\\s*=\\s*(\"([^\"]*)\"|([^\\s>]+))")
                                       .arg(QRegularExpression::escape(name)),
                                   QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch match = pattern.match(tag);
  if (!match.hasMatch()) return {};
  // A quoted empty value leaves group 2 empty, and then group 3 is returned, which is empty as
  // well.
  return match.capturedLength(2) > 0 ? match.captured(2) : match.captured(3);
}

// Colours are written as a decimal COLORREF (blue in the high byte) or a colour name.
QColor ColourValue(const QString& value, const QColor& fallback) {
  bool number = false;
  const uint bgr = value.toUInt(&number);
  // The low byte is red. For example, 255 gives pure red and 16711680 gives pure blue.
  if (number) return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
  const QColor named = QColor::fromString(value);
  // A missing attribute arrives here as an empty string, which is not a number, so the previous
  // colour is kept.
  return named.isValid() ? named : fallback;
}

}  // namespace

TableTip::TableTip(QWidget* owner)
    : QWidget(owner, Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint) {
  setObjectName(QStringLiteral("TableTip"));
  setMouseTracking(true);
}

void TableTip::SetImages(QList<QPixmap> images, int side) {
  images_ = std::move(images);
  side_ = side;
  update();
}

bool TableTip::SetMarkup(const QString& markup) {
  cells_.clear();
  // Cleared together with the cells so no stale cell stays highlighted.
  hot_ = {-1, -1};
  const QRegularExpression table(
      QStringLiteral("<table([^>]*)>(.*)</table>"),
      QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
  const QRegularExpressionMatch found = table.match(markup);
  if (!found.hasMatch()) return false;
  border_ = ColourValue(Attribute(found.captured(1), QStringLiteral("bordercolor")), border_);
  background_ = ColourValue(Attribute(found.captured(1), QStringLiteral("bgcolor")), background_);

  const QRegularExpression row(
      QStringLiteral("<tr>(.*?)</tr>"),
      QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
  const QRegularExpression cell(
      QStringLiteral("<td>(.*?)</td>"),
      QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
  const QRegularExpression link(QStringLiteral("<a\\b([^>]*)>"),
                                QRegularExpression::CaseInsensitiveOption);
  const QRegularExpression image(QStringLiteral("<image\\b([^>]*)>"),
                                 QRegularExpression::CaseInsensitiveOption);
  for (const QRegularExpressionMatch& r : row.globalMatch(found.captured(2))) {
    QList<Cell> cells;
    for (const QRegularExpressionMatch& c : cell.globalMatch(r.captured(1))) {
      Cell parsed;
      const QString body = c.captured(1);
      // A cell without an <a> tag gives an empty tag string, and therefore an empty message.
      parsed.message = Attribute(link.match(body).captured(1), QStringLiteral("msg"));
      bool number = false;
      const int index =
          Attribute(image.match(body).captured(1), QStringLiteral("index")).toInt(&number);
      // A cell without a numeric index keeps -1 and draws only its frame.
      if (number) parsed.image = index;
      cells << parsed;
    }
    cells_ << cells;
  }
  // With side_ 32, CellSide is 38. A 2-row, 3-column grid gives 12 + 114 + 1 = 127 by 12 + 76 + 1
  // = 89. The extra pixel holds the last cell's right and bottom lines.
  resize(2 * kMargin + Columns() * CellSide() + 1, 2 * kMargin + Rows() * CellSide() + 1);
  update();
  return true;
}

int TableTip::Columns() const {
  int columns = 0;
  // Rows may differ in length, so the width follows the longest row.
  for (const QList<Cell>& row : cells_) columns = std::max(columns, static_cast<int>(row.size()));
  return columns;
}

QString TableTip::Message(int row, int column) const {
  // The column is checked against this row's own length because rows can be ragged.
  if (row < 0 || row >= Rows() || column < 0 || column >= cells_[row].size()) return {};
  return cells_[row][column].message;
}

QRect TableTip::CellRect(int row, int column) const {
  return {kMargin + column * CellSide(), kMargin + row * CellSide(), CellSide(), CellSide()};
}

QPoint TableTip::CellAt(QPoint point) const {
  const QPoint inGrid = point - QPoint(kMargin, kMargin);
  // Integer division rounds toward zero, so without this test a point up to one cell left of or
  // above the grid would map to row or column 0.
  if (inGrid.x() < 0 || inGrid.y() < 0) return {-1, -1};
  const int row = inGrid.y() / CellSide();
  const int column = inGrid.x() / CellSide();
  // The result is (column, row) as x and y.
  if (row >= Rows() || column >= cells_[row].size()) return {-1, -1};
  return {column, row};
}

void TableTip::ShowAt(QPoint screenPoint) {
  QPoint corner = screenPoint + QPoint(8, 12);
  if (QScreen* screen = QGuiApplication::screenAt(screenPoint)) {
    const QRect area = screen->availableGeometry();
    // std::max keeps the upper bound at least the lower one when the tip is wider than the screen,
    // as std::clamp requires. The tip is then pinned to the left edge.
    corner.setX(std::clamp(corner.x(), area.left(), std::max(area.left(), area.right() - width())));
    corner.setY(std::clamp(corner.y(), area.top(), std::max(area.top(), area.bottom() - height())));
  }
  move(corner);
  show();
  raise();
}

void TableTip::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), background_);
  painter.setPen(skin::Argb(skin::kWindowBorder));
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
  for (int r = 0; r < Rows(); ++r) {
    for (int c = 0; c < cells_[r].size(); ++c) {
      const QRect box = CellRect(r, c);
      const int image = cells_[r][c].image;
      // Indices outside the image list draw nothing and never get the hover fill.
      const bool drawn = image >= 0 && image < images_.size();
      // The hot style: a light frame under the pointer, on cells that show something.
      if (drawn && hot_ == QPoint(c, r)) painter.fillRect(box, skin::Argb(skin::kAccentSoft));
      painter.setPen(border_);
      // Each frame is one pixel wider than CellSide, so neighbouring cells share their dividing
      // lines.
      painter.drawRect(box);
      if (drawn) {
        const QRect target(box.x() + kPadding, box.y() + kPadding, side_, side_);
        painter.drawPixmap(target, images_[image]);
      }
    }
  }
}

void TableTip::mouseMoveEvent(QMouseEvent* event) {
  const QPoint hot = CellAt(event->position().toPoint());
  // Repaints only when the pointer crosses into a different cell.
  if (hot != hot_) {
    hot_ = hot;
    update();
  }
}

void TableTip::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const QPoint cell = CellAt(event->position().toPoint());
  // x is -1 outside the grid, so clicks on the margin emit nothing.
  if (cell.x() >= 0) emit cellClicked(Message(cell.y(), cell.x()));
}

void TableTip::leaveEvent(QEvent*) {
  // Drops the highlight when the pointer leaves, since no further move arrives to clear it.
  hot_ = {-1, -1};
  update();
}

}  // namespace velquo
