#pragma once

#include <QWidget>

namespace velquo {

// Where the divider between the category bar and the phrase list may move. All values are
// main-window client pixels.
struct DividerRule {
  static constexpr int kDividerHeight = 10;
  static constexpr int kMargin = 11;  // below the list

  enum class Over { Bar, List, Elsewhere };
  enum class Step { Follow, End, Ignore };

  // What a pointer move at client height `y`, reported over `over`, does to the drag.
  static Step For(Over over, int y);

  struct Layout {
    int dividerTop;
    int barHeight;
    int listTop;
    int listHeight;
  };
  // The layout when the divider follows the pointer at `y`, grabbed `grab` pixels below its
  // top edge.
  static Layout Follow(int y, int grab, int barTop, int windowHeight);
};

// The strip between the category bar and the phrase list. Dragging it shares the height
// between the two; the owner applies the layout it reports.
class Divider : public QWidget {
  Q_OBJECT
 public:
  explicit Divider(QWidget* parent = nullptr);
  bool Dragging() const { return dragging_; }
  // Ends a drag (button up, or a move past the allowed range).
  void EndDrag();

 signals:
  // The pointer in the main window's client coordinates.
  void moved(QPoint point, int grab);
  void released();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  bool dragging_ = false;
  int grab_ = 0;
};

}  // namespace velquo
