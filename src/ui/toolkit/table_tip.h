#pragma once

#include <QColor>
#include <QList>
#include <QPixmap>
#include <QString>
#include <QWidget>

namespace velquo {

// A balloon tip that shows a grid written in the tip's table markup:
//   <table border=1 bordercolor=BGR bgcolor=NAME><tr><td><a msg=M><image index=I hotstyle=l>
//   </a></td>…</tr>…</table>
// Each cell shows image I of the tip's image list (nothing when there is no such image) and
// reports its message M when clicked. The tip closes when the agent clicks outside it.
class TableTip : public QWidget {
  Q_OBJECT
 public:
  explicit TableTip(QWidget* owner = nullptr);

  void SetImages(QList<QPixmap> images, int side);
  // False (and an empty grid) when the markup holds no table.
  bool SetMarkup(const QString& markup);

  int Rows() const { return static_cast<int>(cells_.size()); }
  int Columns() const;
  // The message of a cell; empty outside the grid.
  QString Message(int row, int column) const;
  // A cell's rectangle in the tip's coordinates.
  QRect CellRect(int row, int column) const;

  // Shows the tip with its top-left corner near `screenPoint`, kept on that screen.
  void ShowAt(QPoint screenPoint);

 signals:
  void cellClicked(const QString& message);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  struct Cell {
    QString message;
    int image = -1;
  };
  QPoint CellAt(QPoint point) const;  // (-1, -1) outside every cell
  int CellSide() const { return side_ + 2 * kPadding; }

  static constexpr int kPadding = 3;
  static constexpr int kMargin = 6;
  QList<QPixmap> images_;
  int side_ = 32;
  QList<QList<Cell>> cells_;
  QColor border_{192, 192, 192};
  QColor background_{Qt::white};
  QPoint hot_{-1, -1};
};

}  // namespace velquo
