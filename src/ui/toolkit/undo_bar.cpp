/*
 * A dark rounded bar holding a plain-text label and a 撤销 button. Offer stores an undo callback,
 * shows the bar and starts a single-shot timer that withdraws it after kShownMillis. A click
 * withdraws the bar first and then runs the callback once. The timer, Withdraw or a later Offer
 * discard the callback without running it.
 */
#include "ui/toolkit/undo_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include "ui/toolkit/skin.h"

namespace velquo {

UndoBar::UndoBar(QWidget* parent) : QWidget(parent) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(12, 4, 6, 4);
  text_ = new QLabel(this);
  text_->setTextFormat(Qt::PlainText);
  text_->setStyleSheet(QStringLiteral("color: #FFFFFF;"));
  button_ = new QPushButton(QStringLiteral("撤销"), this);
  button_->setProperty("affirmative", true);
  button_->setCursor(Qt::PointingHandCursor);
  button_->setStyleSheet(QStringLiteral("min-width: 0px; padding: 3px 12px;"));
  row->addWidget(text_, 1);
  row->addWidget(button_);
  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, &UndoBar::Withdraw);
  connect(button_, &QPushButton::clicked, this, [this] {
    // Moved out first because Withdraw clears undo_. The callback then runs with the bar already
    // hidden, and if it calls Offer, the new offer is left in place.
    std::function<void()> undo = std::move(undo_);
    Withdraw();
    if (undo) undo();
  });
  hide();
}

void UndoBar::Offer(const QString& text, std::function<void()> undo) {
  undo_ = std::move(undo);
  // A long phrase title must not push the button out of the bar.
  text_->setText(text_->fontMetrics().elidedText(text, Qt::ElideRight, width() - 90));
  text_->setToolTip(text);
  show();
  raise();
  timer_.start(kShownMillis);
}

void UndoBar::Withdraw() {
  timer_.stop();
  // Dropping the callback here guarantees a late click cannot run an expired undo.
  undo_ = nullptr;
  hide();
}

void UndoBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0x30, 0x31, 0x33));
  painter.drawRoundedRect(QRectF(rect()), 6, 6);
}

}  // namespace velquo
