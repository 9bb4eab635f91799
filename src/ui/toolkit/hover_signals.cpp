/*
 * Relays a control's Enter and Leave events as entered and left signals, never consuming them.
 */
#include "ui/toolkit/hover_signals.h"

#include <QEvent>
#include <QWidget>

namespace velquo {

HoverSignals::HoverSignals(QWidget* control) : QObject(control) {
  control->installEventFilter(this);
}

bool HoverSignals::eventFilter(QObject*, QEvent* event) {
  if (event->type() == QEvent::Enter) emit entered();
  if (event->type() == QEvent::Leave) emit left();
  return false;
}

}  // namespace velquo
