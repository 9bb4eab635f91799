#pragma once

#include <QPoint>
#include <QRect>
#include <optional>
#include <string>

#include "ui/main_window/card_icons.h"
#include "ui/main_window/editor_request.h"
#include "ui/main_window/main_window_seams.h"
#include "ui/main_window/use_counter.h"
#include "store/records.h"
#include "ui/toolkit/palette.h"
#include "ui/toolkit/skinned_window.h"

class QAction;
class QLabel;

namespace velquo {

class CardList;
class CategoryBar;
class Divider;
class IconCache;
class PhraseCards;
class PhraseStore;
class PopupMenu;
class Shell;
class UndoBar;
struct DragCard;

// The agent's working surface: the category chips above, the phrase cards of the selected
// category below, and every command that manages them.
class MainWindow : public SkinnedWindow {
  Q_OBJECT
 public:
  static constexpr int kClientWidth = 320;
  static constexpr int kClientHeight = 600;
  static constexpr int kTeamStatusHeight = 16;
  static constexpr int kMinimumHeight = 260;
  static constexpr char kTitle[] = "Velquo";
  // Frame buttons.
  static constexpr int kHideButton = 2;
  static constexpr int kMenuButton = 4;
  static constexpr int kPinButton = 5;

  MainWindow(PhraseStore& store, Shell& shell, IconCache* icons, const Palette& palette,
             MainWindowSeams seams = {});
  ~MainWindow() override;

  // Set-up jobs of the start-up, and the refills.
  void FillCategoryBar();
  void FillPhraseList();
  // After the library changed underneath (an import): loads and shows the categories and the
  // current category's phrases again, staying on that category while it still exists.
  void ReloadLibrary();
  void BuildMenus();
  void BuildDragCardLayout();
  void BuildApplicationMenu();

  // Left click on a chip.
  void SelectChip(int index);
  // Right clicks: on a chip (or -1 outside every chip), on a card (or -1 outside every card).
  void RightClickChip(int index, QPoint screenPoint);
  void RightClickCard(int card, QPoint screenPoint);

  // Category and phrase commands.
  void AddCategory();
  void RenameCategory();
  void DeleteCategory();
  void AskAndDeletePhrase();
  void DeletePhraseAt(int card);
  void OpenEditor(const std::string& mode);

  void SetOnTop(bool on);

  // While a phrase is dragged the window shrinks into a card of it that follows the pointer;
  // at the drop it is put back at `saved` as it was.
  void ShowDragCard(const DragCard& card);
  void RestoreFromDragCard(const QRect& saved);
  bool ShowingDragCard() const { return showingDragCard_; }

  // Opens a card's phrase in the editor in change mode.
  void EditCard(int card);
  // The phrase a card shows; none when the card or its phrase is gone.
  std::optional<Phrase> PhraseOfCard(int card) const;

  // The team library's state at the foot of the window ("在线", "离线（自 HH:MM 起）", edits
  // waiting, conflicts); an empty text hides it.
  void SetTeamStatus(const QString& text);
  QString TeamStatus() const;

  CategoryBar* Bar() const { return bar_; }
  PhraseCards* Cards() const { return cards_; }
  Divider* DividerStrip() const { return divider_; }
  CardList* DragCards() const { return dragCards_; }
  PopupMenu* CategoryMenu() const { return categoryMenu_; }
  PopupMenu* PhraseMenu() const { return phraseMenu_; }
  PopupMenu* ApplicationMenu() const { return applicationMenu_; }
  UndoBar* Undo() const { return undoBar_; }
  UseCounter& Uses() { return uses_; }
  int CurrentClassId() const { return currentClassId_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void OnFrameButton(int number);
  void OnFrameButtonHover(int number);
  void OnCardEntered(int card);
  void OnCardLeft(int card);
  void OnCardDoubleClicked(int card);
  void OnDividerMoved(QPoint point, int grab);
  void ShowMenu(PopupMenu* menu, QPoint screenPoint);
  // After a menu or dialog had the pointer: the hover looks follow where it is now.
  void RefreshHovers();
  // Loads and shows the selected chip's phrases again.
  void ReloadShownPhrases();
  void PlaceUndoBar();
  // The cards fill the window down to its foot, and the team status when it shows.
  void FitCards();

  PhraseStore& store_;
  Shell& shell_;
  Palette palette_;
  MainWindowSeams seams_;
  CardIcons icons_;
  UseCounter uses_;

  CategoryBar* bar_ = nullptr;
  Divider* divider_ = nullptr;
  PhraseCards* cards_ = nullptr;
  CardList* dragCards_ = nullptr;
  UndoBar* undoBar_ = nullptr;
  QLabel* teamStatus_ = nullptr;  // shown once the library syncs with a team
  PopupMenu* categoryMenu_ = nullptr;
  PopupMenu* phraseMenu_ = nullptr;
  PopupMenu* applicationMenu_ = nullptr;
  // Items whose window may not be part of the program yet.
  QAction* addPhraseItem_ = nullptr;
  QAction* changePhraseItem_ = nullptr;
  QAction* settingsItem_ = nullptr;
  QAction* feedbackItem_ = nullptr;
  QAction* exitItem_ = nullptr;

  int selectedChip_ = 0;
  bool selectLast_ = false;
  int currentClassId_ = 0;
  int listedClassId_ = 0;  // the category whose phrases the cards show
  int categoryContextIndex_ = -1;
  int categoryContextId_ = 0;
  int phraseContextId_ = 0;
  int phraseContextIndex_ = 0;  // 1-based
  EditorRequest editorRequest_;
  bool showingDragCard_ = false;
  QString savedTitle_;
};

}  // namespace velquo
