#pragma once

#include <QApplication>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QWidget>

// Mouse events delivered straight to a widget, so tests do not depend on where the offscreen
// platform believes the pointer is.
namespace velquo::test {

inline void Send(QWidget* widget, QEvent::Type type, QPoint point,
                 Qt::MouseButton button = Qt::NoButton) {
  const QPointF local(point);
  const QPointF global(widget->mapToGlobal(point));
  const Qt::MouseButtons held =
      type == QEvent::MouseButtonRelease || button == Qt::NoButton ? Qt::NoButton : button;
  QMouseEvent event(type, local, local, global, button, held, Qt::NoModifier);
  QApplication::sendEvent(widget, &event);
}

inline void Move(QWidget* widget, QPoint point) {
  Send(widget, QEvent::MouseMove, point);
}

inline void Click(QWidget* widget, QPoint point, Qt::MouseButton button = Qt::LeftButton) {
  Send(widget, QEvent::MouseButtonPress, point, button);
  Send(widget, QEvent::MouseButtonRelease, point, button);
}

inline void Enter(QWidget* widget, QPoint point) {
  QEnterEvent event{QPointF(point), QPointF(point), QPointF(widget->mapToGlobal(point))};
  QApplication::sendEvent(widget, &event);
}

inline void Leave(QWidget* widget) {
  QEvent event(QEvent::Leave);
  QApplication::sendEvent(widget, &event);
}

}  // namespace velquo::test
