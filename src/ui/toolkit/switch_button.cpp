/*
 * Paints a checkable button as a pill-shaped track, accent-coloured when checked and grey
 * otherwise, with a white round knob at the right or left end. Toggling is left to the base class.
 * It emits entered and left as the pointer crosses it, and starts at its 40 × 20 size hint.
 */
#include "ui/toolkit/switch_button.h"

#include <QPainter>

#include "ui/toolkit/skin.h"

namespace velquo {

SwitchButton::SwitchButton(QWidget* parent) : QAbstractButton(parent) {
  setCheckable(true);
  setCursor(Qt::PointingHandCursor);
  resize(sizeHint());
}

void SwitchButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // The half-pixel inset puts the antialiased outline on pixel centres.
  const QRectF track = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  const qreal radius = track.height() / 2;
  painter.setPen(Qt::NoPen);
  QColor colour = isChecked() ? skin::Argb(skin::kAccent) : skin::Argb(0xFFDCDFE6);
  // Disabled switches keep their colour but are drawn translucent.
  if (!isEnabled()) colour.setAlpha(110);
  painter.setBrush(colour);
  painter.drawRoundedRect(track, radius, radius);
  if (hasFocus()) {
    // The keyboard's place: a ring inside the track, since the switch fills its rectangle.
    painter.setPen(QPen(skin::Argb(skin::kAccentDark), 1.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(track.adjusted(1, 1, -1, -1), radius - 1, radius - 1);
    painter.setPen(Qt::NoPen);
  }
  const qreal knob = track.height() - 4;
  // With the default 20-pixel height, the track is 19 high and the knob 15, leaving a 2-pixel gap
  // at the chosen end.
  const qreal x = isChecked() ? track.right() - 2 - knob : track.left() + 2;
  painter.setBrush(Qt::white);
  painter.drawEllipse(QRectF(x, track.top() + 2, knob, knob));
}

void SwitchButton::enterEvent(QEnterEvent* event) {
  emit entered();
  QAbstractButton::enterEvent(event);
}

void SwitchButton::leaveEvent(QEvent* event) {
  emit left();
  QAbstractButton::leaveEvent(event);
}

}  // namespace velquo
