/*
 * Runs the keyboard-search pop-up. Typing in the field searches the current index, ranks the hits
 * by use and fills the card list, while the field's key filter moves the selection and hands the
 * chosen phrase to the deliver action. Open and Update swap in the shared index and use counts.
 * Each search keeps its full hit list and query, so a longer query only tests those hits again.
 */
#include "ui/search_window/search_window.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>
#include <QScrollBar>

#include "content/markup.h"
#include "platform/shell.h"
#include "ui/toolkit/card_list.h"
#include "ui/toolkit/frame_bar.h"
#include "ui/toolkit/phrase_card.h"
#include "ui/toolkit/skin.h"

namespace velquo {
namespace {

constexpr int kBarHeight = 40;
const QRect kFieldRect(11, 46, 298, 34);
const QRect kListRect(11, 88, 298, 370);
constexpr int kRowHeight = 60;
// What a pasted query is cut to: far beyond any keyword, and cheap to search.
constexpr int kMaxQuery = 10000;

}  // namespace

// The index and counts start as empty shared objects, so a search before the first Open still has
// something to match against.
SearchWindow::SearchWindow(Shell& shell, IconCache* icons, const Palette& palette, Actions actions)
    : SkinnedWindow(QStringLiteral("SearchWindow"), kBarHeight),
      shell_(shell),
      palette_(palette),
      icons_(icons),
      actions_(std::move(actions)),
      index_(std::make_shared<const KeyboardIndex>(std::vector<Phrase>{})),
      uses_(std::make_shared<const UseCounts>()) {
  setWindowTitle(QStringLiteral("快捷搜索"));
  Frame()->SetTitle(QStringLiteral("快捷搜索"));
  Frame()->SetIcon(skin::Picture(QStringLiteral("program"), 24));
  resize(kWidth, kHeight);
  SetStaysOnTop(true);

  field_ = new QLineEdit(this);
  field_->setObjectName(QStringLiteral("搜索框"));
  field_->setGeometry(kFieldRect);
  field_->setMaxLength(kMaxQuery);
  field_->setPlaceholderText(QStringLiteral("关键词、拼音或首字母"));
  field_->installEventFilter(this);
  connect(field_, &QLineEdit::textChanged, this, [this] { Search(); });

  list_ = new CardList(CardList::Look::Cards, this);
  list_->setObjectName(QStringLiteral("搜索结果"));
  list_->setGeometry(kListRect);
  list_->SetItemSize(QSize(0, kRowHeight));
  list_->setFocusPolicy(Qt::NoFocus);
  list_->SetEmptyText(QStringLiteral("没有匹配的短语"));
  connect(list_, &CardList::itemClicked, this, [this](int row) { Deliver(row, false); });
  connect(list_, &CardList::itemEntered, this, [this](int row) {
    if (row < 0 || row >= static_cast<int>(shown_.size())) return;
    const Phrase& phrase = index_->Phrases()[shown_[row].phrase];
    shell_.ShowToast(notice::kPlain, SummaryText(phrase.content, phrase.file), 300);
  });
  connect(list_, &CardList::itemLeft, this, [this] { shell_.CloseToast(); });
}

void SearchWindow::Open(std::shared_ptr<const KeyboardIndex> index,
                        std::shared_ptr<const UseCounts> uses, QPoint at) {
  // The old hits belong to the old query, so they are dropped and the next search looks at every
  // phrase.
  index_ = std::move(index);
  uses_ = std::move(uses);
  matchedQuery_.clear();
  matched_.clear();
  const bool wasEmpty = field_->text().isEmpty();
  field_->clear();
  if (wasEmpty) Search();  // clear() only searches when there was text
  QRect frame(at, size());
  // screenAt gives null for a point on no screen, and the window then opens at `at` unclamped.
  // Right and bottom are pulled in before left and top, so a window bigger than the screen keeps
  // its top-left corner in view. With room 0 to 1919, at.x 1800 and width 320, right 2119 becomes
  // 1919 and left becomes 1600.
  if (const QScreen* screen = QGuiApplication::screenAt(at)) {
    const QRect room = screen->availableGeometry();
    frame.moveRight(std::min(frame.right(), room.right()));
    frame.moveBottom(std::min(frame.bottom(), room.bottom()));
    frame.moveLeft(std::max(frame.left(), room.left()));
    frame.moveTop(std::max(frame.top(), room.top()));
  }
  move(frame.topLeft());
  show();
  raise();
  activateWindow();
  field_->setFocus();
}

void SearchWindow::Update(std::shared_ptr<const KeyboardIndex> index,
                          std::shared_ptr<const UseCounts> uses) {
  // Hits name phrases by position in one index, so they are kept only while the index object stays
  // the same; new counts alone keep them.
  if (index != index_) {
    matchedQuery_.clear();
    matched_.clear();
  }
  index_ = std::move(index);
  uses_ = std::move(uses);
  if (isVisible()) Search();
}

void SearchWindow::Search() {
  const std::string query = field_->text().toStdString();
  // Typing on narrows the last hits; anything else looks at every phrase.
  const bool narrows = !matchedQuery_.empty() && query.starts_with(matchedQuery_);
  std::vector<KeyboardIndex::Hit> hits = index_->Match(query, narrows ? &matched_ : nullptr);
  // shown_ is a ranked copy cut to kShown, while matched_ keeps every hit for narrowing and the
  // caption: 120 matches show 50 cards under a title of 120.
  shown_ = hits;
  index_->Rank(shown_, *uses_, kShown);
  matched_ = std::move(hits);
  matchedQuery_ = query;
  Fill();
  const QString caption =
      QStringLiteral("快捷搜索 ") + QString::number(matched_.size()) + QStringLiteral("条");
  Frame()->SetTitle(caption);
}

void SearchWindow::Fill() {
  icons_.BeginFill();
  phrase_card::Refill(
      *list_, palette_, static_cast<int>(shown_.size()),
      [this](int i) {
        const Phrase& phrase = index_->Phrases()[shown_[i].phrase];
        return phrase_card::Fields{phrase.title, phrase.content, phrase.file, phrase.id};
      },
      [this](const std::string& path) { return icons_.For(path); });
  // The first card is selected so Enter delivers the best hit at once.
  Select(list_->Count() > 0 ? 0 : -1);
}

void SearchWindow::Select(int row) {
  list_->SetSelected(row);
  if (row < 0) return;
  // The rect is in viewport coordinates, so the bar moves by the overflow: in a 370-pixel
  // viewport, a row ending at 400 scrolls 30 down.
  const QRect rect = list_->ItemRect(row);
  QScrollBar* bar = list_->verticalScrollBar();
  if (rect.top() < 0) {
    bar->setValue(bar->value() + rect.top());
  } else if (rect.bottom() > list_->viewport()->height()) {
    bar->setValue(bar->value() + rect.bottom() - list_->viewport()->height());
  }
}

void SearchWindow::Deliver(int row, bool clipboardOnly) {
  if (row < 0 || row >= static_cast<int>(shown_.size())) return;
  shell_.CloseToast();
  // The phrase is copied out of the index before hiding, and deliver receives that copy.
  const Phrase phrase = index_->Phrases()[shown_[row].phrase];
  hide();
  if (actions_.deliver) actions_.deliver(phrase, clipboardOnly);
}

bool SearchWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched != field_ || event->type() != QEvent::KeyPress) {
    return SkinnedWindow::eventFilter(watched, event);
  }
  const auto* key = static_cast<QKeyEvent*>(event);
  const int count = list_->Count();
  const int current = list_->Selected();
  // Rows per visible page, at least one: 370 / 60 gives 6.
  const int page = std::max(1, list_->viewport()->height() / kRowHeight);
  const auto moveTo = [&](int row) {
    // Navigation keys are consumed even on an empty list, so the field's cursor never moves on
    // them.
    if (count > 0) Select(std::clamp(row, 0, count - 1));
    return true;
  };
  switch (key->key()) {
    case Qt::Key_Up:
      return moveTo(current - 1);
    case Qt::Key_Down:
      return moveTo(current + 1);
    case Qt::Key_PageUp:
      return moveTo(current - page);
    case Qt::Key_PageDown:
      return moveTo(current + page);
    case Qt::Key_Home:
      return moveTo(0);
    case Qt::Key_End:
      return moveTo(count - 1);
    case Qt::Key_Return:
    case Qt::Key_Enter:
      Deliver(current, key->modifiers() & Qt::ControlModifier);
      return true;
    case Qt::Key_Escape:
      shell_.CloseToast();
      hide();
      if (actions_.cancel) actions_.cancel();
      return true;
    default:
      // Unhandled keys return false so the typing reaches the field.
      return false;
  }
}

}  // namespace velquo
