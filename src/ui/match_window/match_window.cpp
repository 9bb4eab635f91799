/*
 * Shows the latest word-selection matches as cards in a pop-up that fits its content and opens at
 * the pointer. ShowResults swaps in an immutable result set, and Fill rebuilds the cards from it.
 * Fill then sizes the list, and the window around it, to the cards' total height. A click or Enter
 * on a row goes through DeliverRow to the deliver_ callback. Hovering a row shows a preview toast
 * through the shell, and leaving the row closes it. resizeEvent keeps the list's height following
 * the window's height.
 */
#include "ui/match_window/match_window.h"

#include <QKeyEvent>
#include <QScrollBar>
#include <algorithm>

#include "aids/window_placement.h"
#include "content/markup.h"
#include "platform/shell.h"
#include "ui/toolkit/card_list.h"
#include "ui/toolkit/frame_bar.h"
#include "ui/toolkit/phrase_card.h"
#include "ui/toolkit/screen_pixels.h"
#include "ui/toolkit/skin.h"

namespace velquo {

namespace {

constexpr int kBarHeight = 40;
// The list's largest size; the window keeps this margin below it.
const QRect kListRect(11, 46, 298, 360);
// 425 - 46 - 360 = 19 pixels kept under the list; Fill and resizeEvent both use it, so window
// height = 46 + list height + 19.
constexpr int kListBottomMargin = MatchWindow::kHeight - 46 - 360;

}  // namespace

MatchWindow::MatchWindow(Shell& shell, IconCache* icons, const Palette& palette, Deliver deliver)
    : SkinnedWindow(QStringLiteral("SoWindow"), kBarHeight),
      shell_(shell),
      palette_(palette),
      icons_(icons),
      deliver_(std::move(deliver)),
      results_(std::make_shared<MatchResultSet>()) {
  setWindowTitle(QStringLiteral("匹配结果"));
  Frame()->SetTitle(QStringLiteral("匹配结果"));
  Frame()->SetIcon(skin::Picture(QStringLiteral("program"), 24));
  resize(kWidth, kHeight);
  // Beside the always-on-top main window the pop-up must not open underneath it.
  SetStaysOnTop(true);

  // list_ is null until this point, which is why resizeEvent checks it before resizing.
  list_ = new CardList(CardList::Look::Cards, this);
  list_->setObjectName(QString::fromUtf8(kListName));
  list_->setGeometry(kListRect);
  list_->SetItemSize(QSize(0, 60));
  list_->setAccessibleName(QString::fromUtf8(kListName));

  // A click and an activation (Enter on the current card) deliver the same row.
  connect(list_, &CardList::itemClicked, this, &MatchWindow::DeliverRow);
  connect(list_, &CardList::itemActivated, this, &MatchWindow::DeliverRow);
  connect(list_, &CardList::itemEntered, this, [this](int row) {
    // Rows are checked against the current set because results_ may have been replaced since the
    // list was filled.
    if (row < 0 || row >= results_->Count()) return;
    const MatchEntry& entry = results_->matches[row];
    // Size 300 makes the toast wrap at its multi-line preview width.
    shell_.ShowToast(notice::kPlain, SummaryText(entry.content, entry.file), 300);
  });
  connect(list_, &CardList::itemLeft, this, [this] { shell_.CloseToast(); });
}

void MatchWindow::DeliverRow(int row) {
  // Out-of-range rows are ignored. The preview toast is closed first so it does not stay over the
  // window the phrase is delivered into.
  if (row < 0 || row >= results_->Count()) return;
  shell_.CloseToast();
  if (deliver_) deliver_(results_->matches[row]);
}

void MatchWindow::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    shell_.CloseToast();
    // Escape hides rather than closes, so the same window is reused by the next ShowResults.
    hide();
    return;
  }
  SkinnedWindow::keyPressEvent(event);
}

void MatchWindow::ShowResults(std::shared_ptr<const MatchResultSet> results, QPoint at) {
  // A null set is replaced with an empty one, so results_ is never null; Fill and the row handlers
  // dereference it without checking.
  results_ = results ? std::move(results) : std::make_shared<MatchResultSet>();
  Fill();
  // For keyword "abc" with 3 matches the caption reads "abc 匹配结果3条".
  const QString caption = QString::fromStdString(results_->keyword) + QStringLiteral(" 匹配结果") +
                          QString::number(results_->Count()) + QStringLiteral("条");
  Frame()->SetTitle(caption);
  setWindowTitle(caption);
  const Point pointer{at.x(), at.y()};
  const Rect area = AreaHolding(screen_pixels::AvailableLogicalAreas(), pointer);
  // height() here is the height Fill just fitted to the cards, so placement uses the real size and
  // not kHeight.
  const Rect placed = PlaceAtPointer(pointer, kWidth, height(), area);
  setGeometry(placed.left, placed.top, placed.Width(), placed.Height());
  show();
  raise();
  // The keys choose among the results; a delivery activates the chat window again.
  activateWindow();
  // Focus goes to the list so Up, Down and Enter act on the cards at once.
  list_->setFocus(Qt::ActiveWindowFocusReason);
}

void MatchWindow::resizeEvent(QResizeEvent* event) {
  SkinnedWindow::resizeEvent(event);
  if (list_)
    list_->resize(kListRect.width(), std::max(0, height() - kListRect.top() - kListBottomMargin));
}

void MatchWindow::Fill() {
  icons_.BeginFill();
  phrase_card::Refill(
      *list_, palette_, results_->Count(),
      [this](int i) {
        const MatchEntry& entry = results_->matches[i];
        return phrase_card::Fields{entry.title, entry.content, entry.file};
      },
      [this](const std::string& path) { return icons_.For(path); });
  // As tall as the rows need: two results do not open a window of empty space.
  const int listHeight = std::min(list_->ContentHeight(), kListRect.height());
  list_->setGeometry(kListRect.x(), kListRect.y(), kListRect.width(), listHeight);
  // A new result set always starts scrolled to its first card, not where the previous set was
  // left.
  list_->verticalScrollBar()->setValue(0);
  resize(kWidth, kListRect.y() + listHeight + kListBottomMargin);
}

}  // namespace velquo
