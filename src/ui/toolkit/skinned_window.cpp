/*
 * A frameless top-level window that paints its own background and one-pixel border, keeps an
 * optional FrameBar stretched across its top, and registers its name as its window class. When
 * resizing is on, a left-button press in a 5-pixel band along the right or bottom edge is handed
 * to the window system, and mouse moves set the matching cursor. ExecModal runs a nested event
 * loop that quits on the closed signal. closeEvent emits that signal only for accepted closes, and
 * Finish stores the result before closing so ExecModal can return it.
 */
#include "ui/toolkit/skinned_window.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QWindow>

#include "ui/toolkit/frame_bar.h"
#include "ui/toolkit/skin.h"
#include "ui/toolkit/window_class.h"

namespace velquo {

namespace {
constexpr int kResizeBorder = 5;
}

SkinnedWindow::SkinnedWindow(const QString& name, int barHeight, QWidget* owner,
                             Qt::WindowFlags kind)
    : QWidget(owner, kind | Qt::FramelessWindowHint), barHeight_(barHeight) {
  SetWindowClassName(this, name);
  if (barHeight > 0) {
    frame_ = new FrameBar(this);
    // Sized from the current width. resizeEvent keeps the bar as wide as the window afterwards.
    frame_->setGeometry(0, 0, width(), barHeight);
  }
}

void SkinnedWindow::SetStaysOnTop(bool on) {
  // setWindowFlags() would re-create (and hide) a shown window. Record the flag on the widget
  // only, and change the window manager state in place through the QWindow.
  Qt::WindowFlags flags = windowFlags();
  flags.setFlag(Qt::WindowStaysOnTopHint, on);
  overrideWindowFlags(flags);
  if (QWindow* handle = windowHandle()) handle->setFlag(Qt::WindowStaysOnTopHint, on);
}

bool SkinnedWindow::StaysOnTop() const {
  if (QWindow* handle = windowHandle()) return handle->flags() & Qt::WindowStaysOnTopHint;
  return windowFlags() & Qt::WindowStaysOnTopHint;
}

void SkinnedWindow::SetResizable(bool resizable) {
  resizable_ = resizable;
  // Mouse tracking delivers moves with no button held, so mouseMoveEvent can set the resize cursor
  // before a press.
  setMouseTracking(resizable);
}

int SkinnedWindow::ExecModal() {
  // Reset on every run, so a close that does not go through Finish returns -1.
  result_ = -1;
  setWindowModality(parentWidget() ? Qt::WindowModal : Qt::ApplicationModal);
  QEventLoop loop;
  // If the window is deleted while the nested loop runs, the guard becomes null and -1 is returned
  // without reading the destroyed object.
  QPointer<SkinnedWindow> guard(this);
  // Connected before show() so that even an immediate close ends the loop.
  connect(this, &SkinnedWindow::closed, &loop, &QEventLoop::quit);
  show();
  raise();
  activateWindow();
  loop.exec(QEventLoop::DialogExec);
  return guard ? result_ : -1;
}

void SkinnedWindow::Finish(int result) {
  result_ = result;
  close();
}

void SkinnedWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), skin::Argb(skin::kWindowBackground));
  painter.setPen(skin::Argb(skin::kWindowBorder));
  // The rectangle is shrunk by one pixel on the right and bottom so the one-pixel border falls
  // inside the widget.
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void SkinnedWindow::resizeEvent(QResizeEvent* event) {
  if (frame_) frame_->setGeometry(0, 0, width(), barHeight_);
  QWidget::resizeEvent(event);
}

void SkinnedWindow::closeEvent(QCloseEvent* event) {
  QWidget::closeEvent(event);
  // An ignored close emits nothing, so ExecModal keeps waiting.
  if (event->isAccepted()) emit closed();
}

void SkinnedWindow::keyPressEvent(QKeyEvent* event) {
  // Escape closes only windows shown with modality. The result stays -1 unless Finish set it
  // first.
  if (event->key() == Qt::Key_Escape && windowModality() != Qt::NonModal) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

Qt::Edges SkinnedWindow::EdgesAt(QPoint point) const {
  Qt::Edges edges;
  if (!resizable_) return edges;
  // For a 400-pixel-wide window, x = 395 and beyond counts as the right edge.
  if (point.x() >= width() - kResizeBorder) edges |= Qt::RightEdge;
  if (point.y() >= height() - kResizeBorder) edges |= Qt::BottomEdge;
  return edges;
}

void SkinnedWindow::mousePressEvent(QMouseEvent* event) {
  const Qt::Edges edges = EdgesAt(event->position().toPoint());
  if (event->button() == Qt::LeftButton && edges && windowHandle()) {
    // The window system performs the drag. Returning here keeps the press from also reaching the
    // base class.
    windowHandle()->startSystemResize(edges);
    return;
  }
  QWidget::mousePressEvent(event);
}

void SkinnedWindow::mouseMoveEvent(QMouseEvent* event) {
  const Qt::Edges edges = EdgesAt(event->position().toPoint());
  if (edges == (Qt::RightEdge | Qt::BottomEdge)) {
    setCursor(Qt::SizeFDiagCursor);
  } else if (edges == Qt::RightEdge) {
    setCursor(Qt::SizeHorCursor);
  } else if (edges == Qt::BottomEdge) {
    setCursor(Qt::SizeVerCursor);
  } else {
    unsetCursor();
  }
  QWidget::mouseMoveEvent(event);
}

}  // namespace velquo
