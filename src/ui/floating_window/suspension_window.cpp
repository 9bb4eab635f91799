/*
 * Implements the round floating button: a frameless, always-on-top tool window masked to a disc.
 * It paints itself, shows a hint toast while hovered, and reports left double-clicks and right
 * clicks through signals. It can also be dragged. A drag is handed to the window manager when it
 * accepts one; otherwise the window moves itself. moveEvent records each new position while the
 * window is visible, and ShowAtRemembered puts it back there.
 */
#include "ui/floating_window/suspension_window.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QWindow>

#include "platform/shell.h"
#include "ui/toolkit/skin.h"
#include "ui/toolkit/window_class.h"

namespace velquo {

SuspensionWindow::SuspensionWindow(Shell& shell)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      shell_(shell) {
  SetWindowClassName(this, QStringLiteral("SuspensionWindow"));
  setWindowTitle(QStringLiteral("Velquo"));
  setAttribute(Qt::WA_TranslucentBackground);
  setFixedSize(kSide, kSide);
  // Without a compositor the translucent corners would show black: the window is the disc.
  setMask(QRegion(rect(), QRegion::Ellipse));
  setCursor(Qt::PointingHandCursor);
  // For example, a pointer at (500, 300) gives a top-left of (465, 265), so the disc's centre sits
  // at (490, 290).
  remembered_ = FirstPlace(QCursor::pos());
  move(remembered_);
}

void SuspensionWindow::ShowAtRemembered() {
  move(remembered_);
  show();
  raise();
}

void SuspensionWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // Inset by one pixel so the outline is not cut off at the window's edge.
  const QRectF disc = QRectF(rect()).adjusted(1, 1, -1, -1);
  painter.setPen(skin::Argb(hovered_ ? skin::kAccentDark : skin::kCardHoverBorder));
  painter.setBrush(Qt::white);
  painter.drawEllipse(disc);
  // Centred: (50 − 32) / 2 puts the 32-pixel picture 9 pixels in from each side.
  const int side = 32;
  painter.drawPixmap((width() - side) / 2, (height() - side) / 2,
                     skin::Picture(QStringLiteral("program"), side));
}

void SuspensionWindow::enterEvent(QEnterEvent* event) {
  hovered_ = true;
  update();
  // The toast stays while the pointer is over the disc; leaveEvent closes it.
  shell_.ShowToast(notice::kPlain, "双击打开主界面", 0);
  QWidget::enterEvent(event);
}

void SuspensionWindow::leaveEvent(QEvent* event) {
  hovered_ = false;
  update();
  shell_.CloseToast();
  QWidget::leaveEvent(event);
}

void SuspensionWindow::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton) {
    emit rightClicked(event->globalPosition().toPoint());
    return;
  }
  if (event->button() != Qt::LeftButton) return;
  // Nothing moves yet: a window-manager move started here would take the pointer, and the
  // second click of a double-click would never reach us.
  pressed_ = true;
  pressPoint_ = event->globalPosition().toPoint();
}

void SuspensionWindow::mouseMoveEvent(QMouseEvent* event) {
  const QPoint at = event->globalPosition().toPoint();
  // A press becomes a drag only after the pointer travels the platform's drag distance. Small
  // jitter between the two clicks of a double-click therefore still arrives as clicks.
  if (pressed_ && !dragging_ &&
      (at - pressPoint_).manhattanLength() >= QApplication::startDragDistance()) {
    // Cleared here so that one press starts at most one drag.
    pressed_ = false;
    // The window manager moves it where it can; elsewhere (offscreen) it follows the pointer.
    if (windowHandle() && windowHandle()->startSystemMove()) return;
    dragging_ = true;
    // The press point relative to the top-left corner, kept so the window does not jump under the
    // pointer.
    grabOffset_ = pressPoint_ - pos();
  }
  if (dragging_) move(at - grabOffset_);
}

void SuspensionWindow::mouseReleaseEvent(QMouseEvent*) {
  pressed_ = false;
  dragging_ = false;
}

void SuspensionWindow::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) emit doubleClicked();
}

void SuspensionWindow::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  // Only moves while visible count, so the move made before show() leaves the remembered place as
  // it is.
  if (isVisible()) remembered_ = pos();
}

}  // namespace velquo
