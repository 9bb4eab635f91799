#pragma once

#include <QAbstractScrollArea>
#include <QColor>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <vector>

#include "ui/toolkit/card_template.h"

namespace velquo {

// A list of items drawn from a CardTemplate: cards stacked top to bottom, or chips flowing in
// rows. Every item keeps an integer item data and, per element, its text, colour, image and
// visibility. Reports the pointer entering and leaving items, element buttons and the whole
// list, and clicks of every kind. With the focus, the arrow keys, Home, End, PageUp and PageDown
// move the selection (the current item) and Enter activates it.
class CardList : public QAbstractScrollArea {
  Q_OBJECT
 public:
  enum class Look { Cards, Chips };

  explicit CardList(Look look, QWidget* parent = nullptr);

  void SetTemplate(CardTemplate cardTemplate);
  bool HasTemplate() const { return !template_.elements.empty(); }
  const CardTemplate& Template() const { return template_; }
  // Width 0: an item spans the list's width.
  void SetItemSize(QSize size);
  void SetSpacing(int spacing);

  // While suspended, changes are collected and drawn once at resume.
  void SetRedrawSuspended(bool suspended);

  // What the list says while it has no item (a reason it is empty); empty: nothing.
  void SetEmptyText(const QString& text);
  QString EmptyText() const { return emptyText_; }

  void Clear();
  // Appends an item with every element as the template starts it; returns its index.
  int Append(qint64 data);
  int Count() const { return static_cast<int>(items_.size()); }
  qint64 ItemData(int item) const { return items_.at(item).data; }

  QString ElementText(int item, int element) const;
  void SetElementText(int item, int element, const QString& text);
  QColor ElementColour(int item, int element) const;
  void SetElementColour(int item, int element, const QColor& colour);
  QPixmap ElementImage(int item, int element) const;
  void SetElementImage(int item, int element, const QPixmap& image);
  bool ElementVisible(int item, int element) const;
  void SetElementVisible(int item, int element, bool visible);

  // -1 is no selection.
  int Selected() const { return selected_; }
  void SetSelected(int item);
  int Hovered() const { return hovered_; }

  // Looks again at what is under the pointer, which may have left while a menu or dialog had
  // it, or may now be over another item after a refill.
  void RefreshHover();
  // The whole text of a one-line element cut short at a point of the viewport; empty when the
  // text there is shown whole. Shown as the tooltip.
  QString CutTextAt(QPoint viewportPoint) const;

  // Item under a point of the viewport; -1 when none.
  int ItemAt(QPoint viewportPoint) const;
  // Rectangle of an item in viewport coordinates.
  QRect ItemRect(int item) const;
  // Scrolls just enough to show the whole item.
  void EnsureVisible(int item);
  // Height of every item with the margins: what the list needs to show all without scrolling.
  int ContentHeight() const;

 signals:
  void itemPressed(int item, QPoint pointInItem);
  void itemClicked(int item);
  void itemDoubleClicked(int item);
  // Enter on the current item.
  void itemActivated(int item);
  // `item` is -1 for a right-click outside every item.
  void itemRightClicked(int item, QPoint globalPoint);
  void itemEntered(int item);
  void itemLeft(int item);
  void listHovered(bool inside);
  void buttonClicked(int item, int element);
  void buttonEntered(int item, int element);
  void buttonLeft(int item, int element);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  bool viewportEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  // A key moved the current item to `item`: selects it and scrolls it into view.
  virtual void KeyboardMove(int item);
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  struct ElementState {
    QString text;
    QColor colour;
    QPixmap image;
    bool visible = true;
  };
  struct Item {
    qint64 data = 0;
    std::vector<ElementState> elements;
  };

  int Columns() const;
  QSize CellSize() const;
  int ButtonAt(int item, QPoint viewportPoint) const;
  void TrackPointer(QPoint viewportPoint);
  void LeaveAll();
  void UpdateScrollRange();
  void RepaintItem(int item);
  void PaintItem(QPainter& painter, int index, const QRect& rect) const;
  const ElementState* State(int item, int element) const;
  ElementState* State(int item, int element);

  Look look_;
  CardTemplate template_;
  QSize itemSize_{0, 60};
  int spacing_ = 6;
  int margin_ = 2;
  std::vector<Item> items_;
  QString emptyText_;
  bool suspended_ = false;
  int selected_ = -1;
  int hovered_ = -1;
  int hoveredButton_ = -1;  // element index of the hovered button of `hovered_`
  bool inside_ = false;
  int pressedItem_ = -1;
  int pressedButton_ = -1;
};

}  // namespace velquo
