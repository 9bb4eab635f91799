#pragma once

#include <QPoint>
#include <QWidget>

namespace velquo {

class Shell;

// The floating window (`SuspensionWindow`): a 50 × 50 button that stays reachable while the
// main window is hidden. Double-click brings the main window back, right-click opens the tray
// menu; the agent can drag it anywhere, and where it ends is remembered.
class SuspensionWindow : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kSide = 50;

  explicit SuspensionWindow(Shell& shell);

  // First placement: centred 10 pixels up and left of the pointer.
  static QPoint FirstPlace(QPoint pointer) {
    return pointer - QPoint(10 + kSide / 2, 10 + kSide / 2);
  }
  QPoint Remembered() const { return remembered_; }
  // Shows it at the remembered place.
  void ShowAtRemembered();

 signals:
  void doubleClicked();
  void rightClicked(QPoint globalPoint);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void moveEvent(QMoveEvent* event) override;

 private:
  Shell& shell_;
  QPoint remembered_;
  bool hovered_ = false;
  bool pressed_ = false;  // the left button is down and the window has not moved yet
  QPoint pressPoint_;
  bool dragging_ = false;  // following the pointer ourselves
  QPoint grabOffset_;
};

}  // namespace velquo
