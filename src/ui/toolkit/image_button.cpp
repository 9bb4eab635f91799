/*
 * Paints a flat button from a tinted, cached skin picture centred in its rect, with a rounded
 * backdrop for hover, focus, press or latch. Hover is tracked by the enter and leave handlers,
 * which also emit entered and left. latched_ changes only through SetLatched.
 */
#include "ui/toolkit/image_button.h"

#include <QEnterEvent>
#include <QKeyEvent>
#include <QPainter>

#include "ui/toolkit/skin.h"

namespace velquo {

ImageButton::ImageButton(const QString& picture, int pictureSize, QWidget* parent)
    : QAbstractButton(parent), picture_(picture), pictureSize_(pictureSize) {
  setCursor(Qt::PointingHandCursor);
  // With no focus by default, the button stays out of the Tab order.
  setFocusPolicy(Qt::NoFocus);
}

void ImageButton::SetPicture(const QString& picture) {
  picture_ = picture;
  update();
}

void ImageButton::SetLatched(bool latched) {
  latched_ = latched;
  update();
}

void ImageButton::SetColours(const QColor& picture, const QColor& hoverBackdrop,
                             const QColor& pressedBackdrop) {
  pictureColour_ = picture;
  hoverBackdrop_ = hoverBackdrop;
  pressedBackdrop_ = pressedBackdrop;
  update();
}

void ImageButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // isDown covers a press in progress, while latched_ keeps the look after release. The pressed
  // backdrop takes precedence over the hover one.
  const bool pressedLook = isDown() || latched_;
  if (pressedLook || hovered_ || hasFocus()) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(pressedLook ? pressedBackdrop_ : hoverBackdrop_);
    painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 5, 5);
  }
  const QPixmap pixmap = skin::Picture(picture_, pictureSize_, pictureColour_);
  // With a 28-pixel button and an 18-pixel picture, the corner sits at (5, 5).
  const QPoint corner((width() - pictureSize_) / 2, (height() - pictureSize_) / 2);
  painter.drawPixmap(corner, pixmap);
}

void ImageButton::keyPressEvent(QKeyEvent* event) {
  // Space is the button's own key; Enter works too, as on the dialogs' push buttons.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    click();
    return;
  }
  QAbstractButton::keyPressEvent(event);
}

void ImageButton::enterEvent(QEnterEvent* event) {
  hovered_ = true;
  update();
  emit entered();
  QAbstractButton::enterEvent(event);
}

void ImageButton::leaveEvent(QEvent* event) {
  hovered_ = false;
  update();
  emit left();
  QAbstractButton::leaveEvent(event);
}

}  // namespace velquo
