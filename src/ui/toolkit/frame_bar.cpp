/*
 * Draws a window's custom title bar and lays out its numbered ImageButtons from the right edge.
 * AddButton records each number in order_ for layout and in buttons_ for lookup, and relays the
 * button's clicked, entered and left signals with that number. Layout runs on every add and every
 * resize, and painting reads the same buttons to keep the title clear of them. A left-button press
 * starts a system window move, or else a manual move tracked by moving_ and grabOffset_.
 */
#include "ui/toolkit/frame_bar.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

#include "ui/toolkit/image_button.h"
#include "ui/toolkit/skin.h"

namespace velquo {

namespace {
constexpr int kButtonSize = 28;
constexpr int kButtonGap = 2;
constexpr int kRightMargin = 6;
constexpr int kIconSize = 24;
}  // namespace

FrameBar::FrameBar(QWidget* parent) : QWidget(parent) {}

void FrameBar::SetTitle(const QString& title) {
  title_ = title;
  update();
}

void FrameBar::SetIcon(const QPixmap& icon) {
  icon_ = icon;
  update();
}

void FrameBar::SetBackdropVisible(bool visible) {
  backdrop_ = visible;
  update();
}

void FrameBar::AddButton(int number, const QString& picture, const QString& name) {
  auto* button = new ImageButton(picture, 18, this);
  button->setAccessibleName(name);
  button->resize(kButtonSize, kButtonSize);
  connect(button, &ImageButton::clicked, this, [this, number] { emit buttonClicked(number); });
  connect(button, &ImageButton::entered, this, [this, number] { emit buttonEntered(number); });
  connect(button, &ImageButton::left, this, [this, number] { emit buttonLeft(number); });
  order_.append(number);
  buttons_.insert(number, button);
  LayOutButtons();
}

ImageButton* FrameBar::Button(int number) const {
  return buttons_.value(number, nullptr);
}

void FrameBar::SetButtonPressed(int number, bool pressed) {
  if (auto* button = Button(number)) button->SetLatched(pressed);
}

bool FrameBar::IsButtonPressed(int number) const {
  auto* button = Button(number);
  return button && button->Latched();
}

void FrameBar::SetButtonVisible(int number, bool visible) {
  if (auto* button = Button(number)) button->setVisible(visible);
}

void FrameBar::LayOutButtons() {
  // With width 300 and three buttons, x starts at 300 - 6 - 90 + 2 = 206. The buttons then sit at
  // 206, 236 and 266, and the last ends at 294, six pixels from the edge. Hidden buttons keep
  // their slot.
  int x = width() - kRightMargin - int(order_.size()) * (kButtonSize + kButtonGap) + kButtonGap;
  const int y = (height() - kButtonSize) / 2;
  for (int number : order_) {
    buttons_[number]->move(x, y);
    x += kButtonSize + kButtonGap;
  }
}

void FrameBar::resizeEvent(QResizeEvent*) {
  LayOutButtons();
}

void FrameBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  if (backdrop_) {
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0, QColor(0x4F, 0xD6, 0x8C));
    gradient.setColorAt(1, skin::Argb(skin::kAccentDark));
    painter.fillRect(rect(), gradient);
  }
  int x = 10;
  if (!icon_.isNull()) {
    // The program icon sits on a white disc so it reads on the green bar.
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    const QRectF disc(x - 2, (height() - kIconSize) / 2.0 - 2, kIconSize + 4, kIconSize + 4);
    // The white disc is drawn only over the backdrop; without the backdrop the icon is painted
    // bare.
    if (backdrop_) painter.drawRoundedRect(disc, 8, 8);
    painter.drawPixmap(x, (height() - kIconSize) / 2, icon_);
    x += kIconSize + 10;
  }
  if (!title_.isEmpty()) {
    painter.setFont(skin::UiFont(15, true));
    painter.setPen(backdrop_ ? QColor(Qt::white) : skin::Argb(0xFF303133));
    int right = width() - kRightMargin;
    for (int number : order_) {
      // The title ends at the leftmost visible button, so hidden buttons leave their space to the
      // title.
      if (!buttons_[number]->isHidden()) right = std::min(right, buttons_[number]->x());
    }
    painter.drawText(QRect(x, 0, right - x - 4, height()), Qt::AlignVCenter | Qt::AlignLeft,
                     painter.fontMetrics().elidedText(title_, Qt::ElideRight, right - x - 4));
  }
}

void FrameBar::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  QWidget* top = window();
  // When the platform's move starts, the window system drags the window itself and the fallback
  // fields stay unused.
  if (top->windowHandle() && top->windowHandle()->startSystemMove()) return;
  moving_ = true;
  // The offset keeps the grabbed point under the pointer while mouseMoveEvent moves the window.
  grabOffset_ = event->globalPosition().toPoint() - top->frameGeometry().topLeft();
}

void FrameBar::mouseMoveEvent(QMouseEvent* event) {
  if (moving_) window()->move(event->globalPosition().toPoint() - grabOffset_);
}

void FrameBar::mouseReleaseEvent(QMouseEvent* event) {
  moving_ = false;
  QWidget::mouseReleaseEvent(event);
}

}  // namespace velquo
