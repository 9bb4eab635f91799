/*
 * Builds the main window's widgets (category chip bar, divider, phrase card list and undo bar),
 * lays them out in fixed rects, and turns their signals into commands on the PhraseStore. Data
 * moves in one direction: the store loads categories, FillCategoryBar picks a chip and records its
 * class id, the store loads that class's phrases, and FillPhraseList shows them. Each command asks
 * through a Shell dialog, calls the store, then refills the lists, with RefreshHovers after each
 * dialog. Anything outside the window goes through a seams_ function, which is checked for
 * emptiness before each call. The menus are built once, and their items are re-enabled on every
 * show.
 */
#include "ui/main_window/main_window.h"

#include <QAction>
#include <QCursor>
#include <QIcon>
#include <QLabel>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTimer>

#include "platform/shell.h"
#include "store/phrase_store.h"
#include "ui/main_window/category_bar.h"
#include "ui/main_window/divider.h"
#include "ui/main_window/phrase_cards.h"
#include "ui/toolkit/card_list.h"
#include "ui/toolkit/frame_bar.h"
#include "ui/toolkit/popup_menu.h"
#include "ui/toolkit/skin.h"
#include "ui/toolkit/undo_bar.h"

namespace velquo {

namespace {

constexpr int kBarHeight = 40;
constexpr int kLeft = 11;
constexpr int kListWidth = 298;
// The bar spans y 48 to 120 (48 + 72), so the divider starts exactly at the bar's bottom edge.
const QRect kCategoryBarRect(kLeft, 48, kListWidth, 72);
const QRect kDividerRect(kLeft, 120, kListWidth, DividerRule::kDividerHeight);
// Right below the divider, so the first card is never partly under it.
const QRect kPhraseListRect(kLeft, 130, kListWidth, 456);
// Sits at the window's origin; ShowDragCard later sets its height from the dragged phrase.
const QRect kDragCardRect(0, 0, kListWidth, 90);

constexpr char kNamePrompt[] = "名称长度建议保持在6个中文字以内";
constexpr char kOkCancel[] = "确定&&取消";
constexpr char kEmptyCategory[] = "这个分类还没有短语\n右键点击这里新增";

}  // namespace

MainWindow::MainWindow(PhraseStore& store, Shell& shell, IconCache* icons, const Palette& palette,
                       MainWindowSeams seams)
    : SkinnedWindow(QStringLiteral("MainWindow"), kBarHeight),
      store_(store),
      shell_(shell),
      palette_(palette),
      seams_(std::move(seams)),
      icons_(icons) {
  const QString title = QString::fromUtf8(kTitle);
  setWindowTitle(title);
  setWindowIcon(QIcon(QStringLiteral(":/velquo/icons/program.svg")));
  // The frame's button numbers are the kHideButton, kMenuButton and kPinButton constants that
  // OnFrameButton and OnFrameButtonHover switch on.
  Frame()->SetTitle(title);
  Frame()->SetIcon(skin::Picture(QStringLiteral("program"), 24));
  Frame()->AddButton(kPinButton, QStringLiteral("pin"), QStringLiteral("置顶"));
  Frame()->AddButton(kMenuButton, QStringLiteral("menu"), QStringLiteral("设置"));
  Frame()->AddButton(kHideButton, QStringLiteral("hide"), QStringLiteral("隐藏窗口"));
  connect(Frame(), &FrameBar::buttonClicked, this, &MainWindow::OnFrameButton);
  connect(Frame(), &FrameBar::buttonEntered, this, &MainWindow::OnFrameButtonHover);
  // Leaving any frame button closes the hint toast that OnFrameButtonHover opened.
  connect(Frame(), &FrameBar::buttonLeft, this, [this] { shell_.CloseToast(); });

  resize(kClientWidth, kClientHeight);
  // The width is fixed at its start value and only the height can shrink, down to kMinimumHeight.
  setMinimumSize(kClientWidth, kMinimumHeight);
  SetResizable(true);

  bar_ = new CategoryBar(palette_, this);
  bar_->setGeometry(kCategoryBarRect);
  bar_->setAccessibleName(QStringLiteral("分类"));
  cards_ = new PhraseCards(palette_, this);
  cards_->setGeometry(kPhraseListRect);
  cards_->setAccessibleName(QStringLiteral("短语"));
  cards_->SetEmptyText(QString::fromUtf8(kEmptyCategory));
  divider_ = new Divider(this);
  divider_->setGeometry(kDividerRect);
  // Kept above its sibling widgets so the strip stays on top where it borders the bar and the
  // list.
  divider_->raise();
  undoBar_ = new UndoBar(this);
  // Placed after the widgets exist because PlaceUndoBar reads the window height set by the resize
  // above.
  PlaceUndoBar();

  connect(bar_, &CardList::itemClicked, this, &MainWindow::SelectChip);
  connect(bar_, &CardList::itemRightClicked, this, &MainWindow::RightClickChip);

  connect(cards_, &CardList::itemRightClicked, this, &MainWindow::RightClickCard);
  connect(cards_, &CardList::itemEntered, this, &MainWindow::OnCardEntered);
  connect(cards_, &CardList::itemLeft, this, &MainWindow::OnCardLeft);
  connect(cards_, &CardList::itemDoubleClicked, this, &MainWindow::OnCardDoubleClicked);
  // Enter on the current card does what a double-click does.
  connect(cards_, &CardList::itemActivated, this, &MainWindow::OnCardDoubleClicked);
  connect(cards_, &CardList::itemPressed, this, [this](int card, QPoint pointInItem) {
    cards_->SetSelected(card);
    // Turns the press point from card coordinates into list coordinates: point x, plus the card's
    // x in the viewport, plus the viewport's x in the list. For example, a press at x 30 in a card
    // at x 0, with the viewport at x 2, gives 32.
    const int xInList = pointInItem.x() + cards_->ItemRect(card).x() + cards_->viewport()->x();
    if (seams_.cardPressed) seams_.cardPressed(card, xInList);
  });
  connect(cards_, &CardList::listHovered, this, [this](bool inside) {
    if (seams_.listHovered) seams_.listHovered(inside);
  });
  connect(cards_, &CardList::buttonEntered, this, [this](int, int element) {
    // Only the delete element of a card reacts here; the other elements' hover and click signals
    // are ignored.
    if (element == PhraseCards::kDelete) shell_.ShowToast(notice::kPlain, "删除", 0);
  });
  connect(cards_, &CardList::buttonLeft, this, [this](int, int element) {
    if (element == PhraseCards::kDelete) shell_.CloseToast();
  });
  connect(cards_, &CardList::buttonClicked, this, [this](int card, int element) {
    // The delete button removes the phrase without a question, unlike the menu's
    // AskAndDeletePhrase; the undo bar offers the way back.
    if (element == PhraseCards::kDelete) DeletePhraseAt(card);
  });

  connect(divider_, &Divider::moved, this, &MainWindow::OnDividerMoved);
  // Receiving on bar_ ties this connection to the bar's lifetime; the bar repaints once the drag
  // ends.
  connect(divider_, &Divider::released, bar_, [this] { bar_->viewport()->update(); });
}

MainWindow::~MainWindow() = default;

void MainWindow::SetOnTop(bool on) {
  SetStaysOnTop(on);
  // The pin button's pressed state mirrors the stays-on-top state, and OnFrameButton reads it back
  // to toggle.
  Frame()->SetButtonPressed(kPinButton, on);
}

// ---- Filling ----

void MainWindow::FillCategoryBar() {
  const std::vector<Category> categories = store_.Categories();
  int select = 0;
  if (selectLast_) {
    // Set only by AddCategory and consumed here once; with no categories, size minus one is -1,
    // and the max below clamps it to chip 0.
    select = static_cast<int>(categories.size()) - 1;
    selectLast_ = false;
  }
  selectedChip_ = std::max(select, 0);
  bar_->Fill(categories, selectedChip_);
  // With no selected chip, currentClassId_ keeps its previous value.
  if (bar_->Selected() >= 0) currentClassId_ = bar_->ClassIdAt(bar_->Selected());
}

void MainWindow::ReloadLibrary() {
  // Saved first because FillCategoryBar overwrites currentClassId_ with the first chip's id; the
  // loop then moves back to that id if it still exists, otherwise the first chip stays selected.
  const int current = currentClassId_;
  store_.LoadCategories();
  FillCategoryBar();
  for (int i = 0; i < bar_->Count(); ++i) {
    if (bar_->ClassIdAt(i) != current) continue;
    bar_->Select(i);
    selectedChip_ = i;
    currentClassId_ = current;
    break;
  }
  store_.LoadPhrases(currentClassId_);
  FillPhraseList();
}

void MainWindow::FillPhraseList() {
  // icons_ is given BeginFill before each fill that asks it for icons, here and in the drag card.
  icons_.BeginFill();
  cards_->Fill(store_.Phrases(), [this](const std::string& path) { return icons_.For(path); });
  // Another category opens at its first card; a refill of the same one keeps its place.
  const int shown = store_.PhrasesClassId();
  if (shown != listedClassId_) cards_->verticalScrollBar()->setValue(0);
  listedClassId_ = shown;
}

void MainWindow::BuildMenus() {
  // Both menus are built together, so this one pointer guards both; right clicks call this every
  // time.
  if (categoryMenu_) return;
  categoryMenu_ = new PopupMenu(this);
  categoryMenu_->AddItem(QStringLiteral("新增分类"), QStringLiteral("add"),
                         [this] { AddCategory(); });
  categoryMenu_->AddItem(QStringLiteral("修改分类"), QStringLiteral("edit"),
                         [this] { RenameCategory(); });
  categoryMenu_->AddSeparator();
  categoryMenu_->AddItem(QStringLiteral("删除分类"), QStringLiteral("delete"),
                         [this] { DeleteCategory(); });

  phraseMenu_ = new PopupMenu(this);
  // The actions are kept so ShowMenu can enable or disable them at each show.
  addPhraseItem_ = phraseMenu_->AddItem(QStringLiteral("新增"), QStringLiteral("add"),
                                        [this] { OpenEditor(EditorRequest::kAdd); });
  changePhraseItem_ = phraseMenu_->AddItem(QStringLiteral("修改"), QStringLiteral("edit"),
                                           [this] { OpenEditor(EditorRequest::kChange); });
  phraseMenu_->AddSeparator();
  phraseMenu_->AddItem(QStringLiteral("删除"), QStringLiteral("delete"),
                       [this] { AskAndDeletePhrase(); });
}

void MainWindow::BuildDragCardLayout() {
  if (dragCards_) return;
  dragCards_ = new CardList(CardList::Look::Cards, this);
  dragCards_->setGeometry(kDragCardRect);
  dragCards_->hide();
  CardTemplate card;
  // The element order (caption, text, icon, count) is the order of the indices the drag-card mode
  // writes to; it replaces the text element's height for each drag.
  card.Add(CardElement::Text(QRect(18, 8, 120, 25), 13, true));
  card.Add(CardElement::Text(QRect(18, 33, 260, 20)));
  card.Add(CardElement::Image(QRect(240, 8, 18, 18)));
  card.Add(CardElement::Text(QRect(260, 8, 30, 20)));
  dragCards_->SetTemplate(std::move(card));
}

void MainWindow::BuildApplicationMenu() {
  if (applicationMenu_) return;
  applicationMenu_ = new PopupMenu(this);
  settingsItem_ =
      applicationMenu_->AddItem(QStringLiteral("应用设置"), QStringLiteral("settings"), [this] {
        if (seams_.openSettings) seams_.openSettings();
      });
  applicationMenu_->AddSeparator();
  feedbackItem_ =
      applicationMenu_->AddItem(QStringLiteral("意见反馈"), QStringLiteral("feedback"), [this] {
        if (seams_.openFeedback) seams_.openFeedback();
      });
  applicationMenu_->AddSeparator();
  exitItem_ = applicationMenu_->AddItem(QStringLiteral("退出程序"), QStringLiteral("close"), [this] {
    if (seams_.exitProgram) seams_.exitProgram();
  });
}

void MainWindow::RefreshHovers() {
  bar_->RefreshHover();
  cards_->RefreshHover();
}

void MainWindow::ShowMenu(PopupMenu* menu, QPoint screenPoint) {
  if (!menu) return;
  // The property marks menus whose aboutToHide is already connected, so repeated shows add no
  // duplicate connections.
  if (!menu->property("refreshesHovers").toBool()) {
    menu->setProperty("refreshesHovers", true);
    // Once the menu is gone (and the pointer reaches the window again).
    connect(menu, &QMenu::aboutToHide, this,
            [this] { QTimer::singleShot(0, this, &MainWindow::RefreshHovers); });
  }
  // Items whose window is not part of the program (yet) stay visible but disabled.
  if (addPhraseItem_) addPhraseItem_->setEnabled(bool(seams_.openEditor));
  if (changePhraseItem_) changePhraseItem_->setEnabled(bool(seams_.openEditor));
  if (settingsItem_) settingsItem_->setEnabled(bool(seams_.openSettings));
  // Feedback without an address would do nothing: the item is not offered.
  if (feedbackItem_) feedbackItem_->setVisible(bool(seams_.openFeedback));
  if (exitItem_) exitItem_->setEnabled(bool(seams_.exitProgram));
  menu->ShowAt(screenPoint);
}

// ---- Chips and cards ----

void MainWindow::SelectChip(int index) {
  if (index < 0 || index >= bar_->Count()) return;
  bar_->Select(index);
  selectedChip_ = index;
  currentClassId_ = bar_->ClassIdAt(index);
  // The phrases are loaded before the fill because FillPhraseList shows whatever store_.Phrases()
  // holds.
  store_.LoadPhrases(currentClassId_);
  FillPhraseList();
}

void MainWindow::RightClickChip(int index, QPoint screenPoint) {
  if (index < 0) {
    // A right click outside every chip goes straight to the add dialog without a menu.
    AddCategory();
    return;
  }
  // The menu actions run later, so the chip's index and id are saved here for RenameCategory and
  // DeleteCategory.
  categoryContextIndex_ = index;
  categoryContextId_ = bar_->ClassIdAt(index);
  BuildMenus();
  ShowMenu(categoryMenu_, screenPoint);
}

void MainWindow::RightClickCard(int card, QPoint screenPoint) {
  if (card < 0) {
    // Outside every card, the add editor opens only when the list is empty; otherwise the click
    // does nothing.
    if (cards_->Count() == 0) OpenEditor(EditorRequest::kAdd);
    return;
  }
  cards_->SetSelected(card);
  phraseContextId_ = cards_->PhraseIdAt(card);
  // The request carries a 1-based index, so card 0 becomes 1.
  phraseContextIndex_ = card + 1;
  if (bar_->Selected() >= 0) currentClassId_ = bar_->ClassIdAt(bar_->Selected());
  BuildMenus();
  ShowMenu(phraseMenu_, screenPoint);
}

void MainWindow::OnCardEntered(int card) {
  // When OnHover returns true, the update check starts and this card is not decorated; cardEntered
  // is called in either case.
  if (uses_.OnHover()) {
    if (seams_.startUpdateCheck) seams_.startUpdateCheck();
  } else {
    cards_->Decorate(card);
  }
  if (seams_.cardEntered) seams_.cardEntered(card);
}

void MainWindow::OnCardLeft(int card) {
  cards_->Undecorate();
  if (seams_.cardLeft) seams_.cardLeft(card);
}

void MainWindow::OnCardDoubleClicked(int card) {
  // A set seam takes over double-clicks and Enter completely; the editor opens only when the seam
  // is empty.
  if (seams_.cardDoubleClicked) {
    seams_.cardDoubleClicked(card);
    return;
  }
  EditCard(card);
}

void MainWindow::EditCard(int card) {
  if (card < 0 || card >= cards_->Count()) return;
  cards_->SetSelected(card);
  phraseContextId_ = cards_->PhraseIdAt(card);
  // Sets the same context as a right click, so the editor request names this card.
  phraseContextIndex_ = card + 1;
  OpenEditor(EditorRequest::kChange);
}

std::optional<Phrase> MainWindow::PhraseOfCard(int card) const {
  if (card < 0 || card >= cards_->Count()) return std::nullopt;
  return cards_->PhraseAt(card);
}

// ---- Commands ----

void MainWindow::AddCategory() {
  const InputAnswer answer =
      shell_.AskInput({"新增分类", DialogIcon::Add, kNamePrompt, kOkCancel, "", 0});
  RefreshHovers();
  // Button 0 is the first button of the dialog; any other button, or an empty name, cancels the
  // add.
  if (answer.button != 0 || answer.text.empty()) return;
  // A refused add has been told by the store; the window stays as it was.
  if (store_.AddCategory(answer.text) == 0) return;
  // Makes FillCategoryBar select the last chip.
  selectLast_ = true;
  FillCategoryBar();
  FillPhraseList();
}

void MainWindow::RenameCategory() {
  const int index = categoryContextIndex_;
  // Checked again because the bar may have changed while the menu or dialog was open.
  if (index < 0 || index >= bar_->Count()) return;
  const std::string current = bar_->Title(index).toStdString();
  const InputAnswer answer =
      shell_.AskInput({"修改分类名称", DialogIcon::Edit, kNamePrompt, kOkCancel, current, 0});
  RefreshHovers();
  if (answer.button != 0) return;
  if (!store_.RenameCategory(categoryContextId_, answer.text)) return;
  // Only the chip's title changes after the store accepts, so the selection and the list stay as
  // they were.
  bar_->Rename(index, QString::fromStdString(answer.text));
}

void MainWindow::DeleteCategory() {
  const int index = categoryContextIndex_;
  if (index < 0 || index >= bar_->Count()) return;
  if (bar_->Count() == 1) {
    shell_.AskMessage({"提示", DialogIcon::None, "再删就没有了，至少需保留一个", "确定", 0});
    return;
  }
  // The question names the category: the menu that led here may have hidden the chip.
  const std::string text =
      "删除分类「" + bar_->Title(index).toStdString() + "」？\r\n该分类下的短语也会同时被删除";
  const int answer =
      shell_.AskMessage({"删除分类", DialogIcon::Question, text, "确认删除&&取消", 0});
  RefreshHovers();
  if (answer != 0) return;
  // The first chip takes over, or the second when the first is deleted. For ids [7, 9, 12],
  // deleting index 0 gives 9 and deleting index 2 gives 7.
  const int nextClassId = bar_->ClassIdAt(index == 0 ? 1 : 0);
  if (!store_.DeleteCategory(categoryContextId_, nextClassId)) return;
  currentClassId_ = nextClassId;
  FillCategoryBar();
  FillPhraseList();
}

void MainWindow::AskAndDeletePhrase() {
  const int answer =
      shell_.AskMessage({"询问", DialogIcon::Question, "确定删除此条信息？", kOkCancel, 0});
  RefreshHovers();
  if (answer != 0) return;
  // phraseContextId_ comes from the right click that opened the phrase menu.
  if (!store_.DeletePhrase(phraseContextId_)) return;
  store_.LoadPhrases(currentClassId_);
  FillPhraseList();
}

void MainWindow::DeletePhraseAt(int card) {
  if (card < 0 || card >= cards_->Count()) return;
  // Copied before the delete so the undo closure, which captures it by value, can hand the whole
  // record back to the store.
  const Phrase deleted = cards_->PhraseAt(card);
  if (!store_.DeletePhrase(deleted.id)) return;
  ReloadShownPhrases();
  // The card that moved up under the pointer is decorated at once.
  cards_->RefreshHover();
  // Deleted without a question, so it can be taken back for a while.
  const QString name = QString::fromStdString(deleted.title.empty() ? deleted.content
                                                                    : deleted.title);
  // simplified() folds line breaks and runs of spaces into single spaces, which keeps the undo
  // text on one line.
  undoBar_->Offer(QStringLiteral("已删除：") + name.simplified(), [this, deleted] {
    if (store_.RestorePhrase(deleted)) ReloadShownPhrases();
  });
}

void MainWindow::ReloadShownPhrases() {
  // Reloads the selected chip's class, not currentClassId_; with no selected chip, the cards show
  // what the store already holds.
  if (bar_->Selected() >= 0) store_.LoadPhrases(bar_->ClassIdAt(bar_->Selected()));
  FillPhraseList();
}

void MainWindow::SetTeamStatus(const QString& text) {
  // The label is created on the first call and only hidden afterwards; FitCards then gives its
  // height back to the list.
  if (!teamStatus_) {
    teamStatus_ = new QLabel(this);
    teamStatus_->setAccessibleName(QStringLiteral("团队同步状态"));
    teamStatus_->setStyleSheet(
        QStringLiteral("font-size: 11px; color: %1;").arg(skin::Argb(skin::kMutedText).name()));
  }
  teamStatus_->setText(text);
  teamStatus_->setVisible(!text.isEmpty());
  FitCards();
}

QString MainWindow::TeamStatus() const {
  return teamStatus_ ? teamStatus_->text() : QString();
}

void MainWindow::PlaceUndoBar() {
  // Sits 8 px above the foot margin and is inset 8 px on each side: x 19, width 282.
  undoBar_->setGeometry(kLeft + 8, height() - DividerRule::kMargin - UndoBar::kHeight - 8,
                        kListWidth - 16, UndoBar::kHeight);
}

void MainWindow::OpenEditor(const std::string& mode) {
  // Falls back to selectedChip_ when the bar reports no selection; the request is stored even when
  // no editor seam is set.
  editorRequest_ = {mode, bar_->Selected() >= 0 ? bar_->Selected() : selectedChip_,
                    phraseContextId_, phraseContextIndex_, currentClassId_};
  if (seams_.openEditor) seams_.openEditor(editorRequest_);
}

// ---- Frame, divider, size ----

void MainWindow::OnFrameButton(int number) {
  switch (number) {
    case kHideButton:
      // Closed first because the pointer is on the hide button and its toast would otherwise
      // outlive the window.
      shell_.CloseToast();
      if (seams_.hideToFloating) {
        seams_.hideToFloating();
      } else {
        showMinimized();  // until the floating window can bring the window back
      }
      break;
    case kMenuButton:
      BuildApplicationMenu();
      ShowMenu(applicationMenu_, QCursor::pos() + QPoint(-20, 20));
      break;
    case kPinButton:
      // Toggles the pin from the button's current state, then shows the hint again so it names the
      // new state.
      SetOnTop(!Frame()->IsButtonPressed(kPinButton));
      OnFrameButtonHover(kPinButton);  // the hint names what a click would do now
      break;
    default:
      break;
  }
}

void MainWindow::OnFrameButtonHover(int number) {
  switch (number) {
    case kHideButton:
      shell_.ShowToast(notice::kPlain, "隐藏窗口", 0);
      break;
    case kMenuButton:
      shell_.ShowToast(notice::kPlain, "设置", 0);
      break;
    case kPinButton:
      shell_.ShowToast(notice::kPlain, Frame()->IsButtonPressed(kPinButton) ? "取消置顶" : "置顶",
                       0);
      break;
    default:
      break;
  }
}

void MainWindow::OnDividerMoved(QPoint point, int grab) {
  DividerRule::Over over = DividerRule::Over::Elsewhere;
  // The bar is tested before the list; a point in neither counts as elsewhere, and DividerRule
  // decides from that and the y what happens.
  if (bar_->geometry().contains(point)) {
    over = DividerRule::Over::Bar;
  } else if (cards_->geometry().contains(point)) {
    over = DividerRule::Over::List;
  }
  switch (DividerRule::For(over, point.y())) {
    case DividerRule::Step::Follow: {
      const DividerRule::Layout layout =
          DividerRule::Follow(point.y(), grab, kCategoryBarRect.top(), height());
      divider_->move(kLeft, layout.dividerTop);
      bar_->resize(kListWidth, layout.barHeight);
      cards_->setGeometry(kLeft, layout.listTop, kListWidth, layout.listHeight);
      break;
    }
    case DividerRule::Step::End:
      divider_->EndDrag();
      break;
    case DividerRule::Step::Ignore:
      break;
  }
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  SkinnedWindow::resizeEvent(event);
  // Both helpers guard against missing widgets because the constructor resizes the window before
  // the list and the undo bar exist.
  FitCards();
  if (undoBar_) PlaceUndoBar();
}

void MainWindow::FitCards() {
  const bool status = teamStatus_ && !teamStatus_->isHidden();
  if (cards_) {
    const int foot = DividerRule::kMargin + (status ? kTeamStatusHeight : 0);
    // For example, with height 600, the list at y 130 and the status showing, the list is 600 −
    // 130 − kMargin − 16 tall; the result is clamped at 0.
    cards_->resize(kListWidth, std::max(0, height() - cards_->y() - foot));
  }
  if (status) {
    // The status line sits directly under the list, inset 4 px on each side.
    teamStatus_->setGeometry(kLeft + 4, height() - DividerRule::kMargin - kTeamStatusHeight,
                             kListWidth - 8, kTeamStatusHeight);
  }
}

}  // namespace velquo
