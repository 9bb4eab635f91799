// The main window's drag-card mode: while a phrase is dragged the whole window becomes a small
// card of it that follows the pointer, so the agent sees what will be dropped.
#include <QScreen>
#include <QWidget>

#include "platform/shell.h"
#include "ui/main_window/category_bar.h"
#include "ui/main_window/divider.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/phrase_cards.h"
#include "ui/toolkit/card_list.h"
#include "ui/toolkit/frame_bar.h"
#include "ui/toolkit/skin.h"

namespace velquo {

namespace {

constexpr int kCardWidth = 320;
constexpr int kCaption = 0;
constexpr int kText = 1;
constexpr int kIcon = 2;
constexpr int kCount = 3;
constexpr int kFrameButtons[] = {MainWindow::kHideButton, MainWindow::kMenuButton,
                                 MainWindow::kPinButton};

}  // namespace

void MainWindow::ShowDragCard(const DragCard& shown) {
  BuildDragCardLayout();
  // A long phrase's card is cut to half the screen; every height shrinks with its text (the
  // list holds the text height twice).
  DragCard card = shown;
  if (const QScreen* screen = this->screen()) {
    const int excess = card.windowHeight - screen->availableGeometry().height() / 2;
    if (excess > 0 && card.textHeight > excess) {
      card.windowHeight -= excess;
      card.rowHeight -= excess;
      card.textHeight -= excess;
      card.listHeight -= 2 * excess;
    }
  }
  if (!showingDragCard_) savedTitle_ = Frame()->Title();
  showingDragCard_ = true;

  Frame()->SetTitle(QString());
  Frame()->SetBackdropVisible(false);
  for (int button : kFrameButtons) Frame()->SetButtonVisible(button, false);
  bar_->hide();
  cards_->hide();
  divider_->hide();

  CardTemplate layout = dragCards_->Template();
  layout.elements[kText].rect.setHeight(card.textHeight);
  layout.elements[kText].multiLine = true;
  dragCards_->SetRedrawSuspended(true);
  dragCards_->Clear();
  dragCards_->SetTemplate(std::move(layout));
  dragCards_->SetItemSize(QSize(0, card.rowHeight));
  const int row = dragCards_->Append(0);
  dragCards_->SetElementText(row, kCaption, QString::fromStdString(card.caption));
  dragCards_->SetElementColour(row, kCaption, skin::Argb(palette_[4]));
  dragCards_->SetElementText(row, kText, QString::fromStdString(card.text));
  dragCards_->SetElementColour(row, kText, skin::Argb(palette_[1]));
  if (card.attachments > 0) {
    icons_.BeginFill();
    dragCards_->SetElementImage(row, kIcon, icons_.For(card.firstAttachment));
    dragCards_->SetElementText(row, kCount, QString::number(card.attachments));
    dragCards_->SetElementColour(row, kCount, skin::Argb(palette_[2]));
  }
  dragCards_->SetRedrawSuspended(false);
  dragCards_->SetSelected(row);
  dragCards_->setGeometry(0, 0, dragCards_->width(), card.listHeight);
  dragCards_->show();
  dragCards_->raise();

  // The window's usual minimum would keep it from shrinking into the card.
  setMinimumSize(0, 0);
  resize(kCardWidth, card.windowHeight);
}

void MainWindow::RestoreFromDragCard(const QRect& saved) {
  if (!showingDragCard_) return;
  showingDragCard_ = false;
  dragCards_->hide();
  setMinimumSize(kClientWidth, kMinimumHeight);
  setGeometry(saved);
  Frame()->SetTitle(savedTitle_);
  Frame()->SetBackdropVisible(true);
  for (int button : kFrameButtons) Frame()->SetButtonVisible(button, true);
  bar_->show();
  cards_->show();
  divider_->show();
}

}  // namespace velquo
