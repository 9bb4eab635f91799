/*
 * Drives the main window on the offscreen platform against a real phrase store in a temporary data
 * directory. A fake shell records every toast, message box and input dialog, and answers them as
 * queued beforehand by AnswerInput and AnswerMessage. init() deletes the database files and the
 * icon cache, so each test starts from the seeded library: two categories with 9 and 8 phrases,
 * which underlie most expected counts. Start then builds and shows the window through
 * CreateMainWindow, with optional seams that count editor openings, update checks, feedback and
 * exits. The right-click helpers pop a menu and hide it at once, so a test can then call that
 * menu's actions on the window directly.
 */
#include "ui/main_window/main_window.h"

#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <fstream>

#include "content/icon_cache.h"
#include "platform/fake/fake_shell.h"
#include "platform/qt/qt_icon_source.h"
#include "platform/shell.h"
#include "store/phrase_store.h"
#include "store/write_ahead_log.h"
#include "ui/main_window/category_bar.h"
#include "ui/main_window/divider.h"
#include "ui/main_window/library_watch.h"
#include "ui/main_window/main_window_startup.h"
#include "ui/main_window/phrase_cards.h"
#include "ui/toolkit/card_list.h"
#include "ui/toolkit/frame_bar.h"
#include "ui/toolkit/image_button.h"
#include "ui/toolkit/popup_menu.h"
#include "ui/toolkit/skin.h"
#include "ui/toolkit/undo_bar.h"
#include "ui_events.h"

namespace velquo {

namespace {

// Every file's icon is solid red; PNGs are real ones, so cached icons decode too.
class RedIcons : public QtIconSource {
 public:
  // Four bytes per pixel; only bytes 2 and 3 of each pixel are set, the rest stay zero, which
  // yields the solid red read back at pixel (9, 9) in the attachment test.
  std::vector<std::uint8_t> FileIconPixels(const std::string&) override {
    std::vector<std::uint8_t> pixels(kIconSide * kIconSide * 4);
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
      pixels[i + 2] = 0xFF;  // R
      pixels[i + 3] = 0xFF;  // A
    }
    return pixels;
  }
};

// The chip's title as the category bar holds it, by position.
QString Chip(const MainWindow& window, int index) {
  return window.Bar()->Title(index);
}

// Titles in bar order, so a whole bar can be compared in one QCOMPARE.
QStringList Chips(const MainWindow& window) {
  QStringList titles;
  for (int i = 0; i < window.Bar()->Count(); ++i) titles << Chip(window, i);
  return titles;
}

// The action of a menu with this text.
QAction* Item(QMenu* menu, const QString& text) {
  for (QAction* action : menu->actions()) {
    if (action->text() == text) return action;
  }
  return nullptr;
}

}  // namespace

// Each slot gets a fresh store, shell and icon cache from init(); window_ is created only by Start
// or by a test that calls CreateMainWindow itself.
class MainWindowTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir dataDir_;
  std::unique_ptr<PhraseStore> store_;
  std::unique_ptr<FakeShell> shell_;
  std::unique_ptr<RedIcons> iconSource_;
  std::unique_ptr<IconCache> icons_;
  std::unique_ptr<MainWindow> window_;
  // These three are written only by the seams from WithEditor, and are zeroed in init().
  int updateChecks_ = 0;
  EditorRequest lastEditor_;
  int editorOpened_ = 0;

  MainWindow& Window() { return *window_; }

  // The seams are moved into the startup parts, so a test that needs its own callbacks builds a
  // MainWindowSeams and passes it here. The window is shown because hover, focus and menu tests
  // need it on screen.
  void Start(MainWindowSeams seams = {}) {
    StartupParts parts(*store_, *shell_);
    parts.icons = icons_.get();
    parts.dataDir = dataDir_.path().toStdString();
    parts.seams = std::move(seams);
    window_ = CreateMainWindow(parts);
    window_->show();
  }

  // Supplying openEditor and startUpdateCheck is what makes the editor items and the third-hover
  // update check active in the tests that use this.
  MainWindowSeams WithEditor() {
    MainWindowSeams seams;
    seams.openEditor = [this](const EditorRequest& request) {
      lastEditor_ = request;
      ++editorOpened_;
    };
    seams.startUpdateCheck = [this] { ++updateChecks_; };
    return seams;
  }

  // The menu is hidden at once, but the chip it was opened on stays the target of the next
  // RenameCategory or DeleteCategory call.
  void RightClickChip(int index) {
    Window().RightClickChip(index, QPoint(50, 50));
    Window().CategoryMenu()->hide();
  }

  void RightClickCard(int card) {
    Window().RightClickCard(card, QPoint(50, 50));
    // Guarded, because not every right-click leaves a phrase menu: an empty list opens the editor
    // instead (see rightClicksOnThePhraseList).
    if (Window().PhraseMenu()) Window().PhraseMenu()->hide();
  }

  // The pointer goes to the card's centre in the viewport's own coordinates, since the hover
  // decoration follows mouse moves over the viewport.
  void HoverCard(int card) {
    QWidget* view = Window().Cards()->viewport();
    test::Move(view, Window().Cards()->ItemRect(card).center());
  }

 private slots:
  void initTestCase() { skin::Apply(*qApp); }

  void init() {
    QVERIFY(dataDir_.isValid());
    // The write-ahead log's side files go as well, so a log left by the write-ahead test cannot
    // leak its changes into the next test's fresh library.
    for (const char* file : {"data", "data-wal", "data-shm"}) QFile::remove(dataDir_.filePath(file));
    QDir(dataDir_.filePath("icon")).removeRecursively();
    // Code that finds the data directory through VELQUO_DATA_DIR then sees the same temporary
    // directory as the store.
    qputenv("VELQUO_DATA_DIR", dataDir_.path().toUtf8());
    store_ = std::make_unique<PhraseStore>();
    shell_ = std::make_unique<FakeShell>();
    iconSource_ = std::make_unique<RedIcons>();
    icons_ = std::make_unique<IconCache>(dataDir_.path().toStdString(), *iconSource_);
    updateChecks_ = editorOpened_ = 0;
    lastEditor_ = {};
  }

  // The window goes before the store it was built on.
  void cleanup() {
    window_.reset();
    store_.reset();
  }

  void freshStartSelectsTheExamplesAndShowsTheirCards() {
    Start();
    QCOMPARE(Window().objectName(), QStringLiteral("MainWindow"));
    QCOMPARE(Window().windowTitle(), QStringLiteral("Velquo"));
    QCOMPARE(Window().size(), QSize(320, 600));
    QVERIFY(Window().StaysOnTop());
    QVERIFY(Window().Frame()->IsButtonPressed(MainWindow::kPinButton));

    QCOMPARE(Chips(Window()), (QStringList{"话术示例", "使用教程"}));
    QCOMPARE(Window().Bar()->Selected(), 0);
    QCOMPARE(Window().Bar()->ElementColour(0, 0).rgba(), 0xFFFFFFFFu);
    QCOMPARE(Window().Bar()->ElementColour(1, 0).rgba(), 0xFE3DCB7Eu);

    PhraseCards* cards = Window().Cards();
    // The first seeded category holds 9 phrases.
    QCOMPARE(cards->Count(), 9);
    QCOMPARE(cards->ElementText(0, PhraseCards::kTitle), QStringLiteral("欢迎语"));
    QCOMPARE(cards->ElementColour(0, PhraseCards::kTitle).rgba(), 0xFFFFAA44u);
    QCOMPARE(cards->ElementColour(0, PhraseCards::kContent).rgba(), 0xFF1E1E1Eu);
    // Content exactly as stored, line breaks and all.
    QVERIFY(cards->ElementText(3, PhraseCards::kContent).contains(QStringLiteral("\r\n")));
    QCOMPARE(cards->Selected(), -1);
    // A phrase without files shows no count.
    QCOMPARE(cards->ElementText(0, PhraseCards::kCount), QString());
    QVERIFY(shell_->Toasts().empty());  // a good library raises no notice
  }

  void aChangeByAnotherProgramReloadsTheBarAndTheListOnTheSameCategory_data() {
    QTest::addColumn<bool>("writeAheadLog");
    QTest::newRow("rollback journal") << false;
    // A team library: another program's commits land in the log, not in the file.
    QTest::newRow("write-ahead log") << true;
  }
  void aChangeByAnotherProgramReloadsTheBarAndTheListOnTheSameCategory() {
    QFETCH(bool, writeAheadLog);
    Start();
    if (writeAheadLog) {
      // Switched on the store's own connection after the window is up, so the window keeps reading
      // through the same store.
      QVERIFY(store_->WithConnection(
          [](SqlRunner& sql) { return UseWriteAheadLog(sql, CommitSync::EachCommit); }, false));
      // Calling it here uses up that change, so the watch below sees only what the other store
      // writes.
      store_->ChangedElsewhere();  // the switch counts as a change of its own
    }
    Window().SelectChip(1);
    // Category and card count are kept to prove that the reload stays on this category and adds
    // exactly two cards.
    const int classId = Window().CurrentClassId();
    const int cards = Window().Cards()->Count();
    // The command line's import, say, or the sync engine, which stays open: the last
    // connection to close folds the log back into the file.
    PhraseStore other;
    // A second store on the same files stands in for another program writing to the library.
    QVERIFY(other.Open(dataDir_.path().toStdString()));
    int reloads = 0;
    // The watch follows the data file; its predicate asks our store whether the change came from
    // elsewhere, and only then reloads the window.
    LibraryWatch watch(
        QString::fromStdString(store_->DataFile().string()),
        [this] { return store_->ChangedElsewhere(); },
        [&] {
          ++reloads;
          Window().ReloadLibrary();
        });
    // Our own writes refill what they change: no reload.
    QVERIFY(store_->AddPhrase("ours", "", "", classId));
    // Three settle periods leave the watch ample time to fire if it were going to.
    QTest::qWait(LibraryWatch::kSettleMs * 3);
    QCOMPARE(reloads, 0);

    QVERIFY(other.AddCategory("导入") > 0);
    QVERIFY(other.AddPhrase("新", "导入的短语", "", classId));
    // Polled, because the watch reacts asynchronously. The two new cards are our "ours" and the
    // other store's phrase, both shown only after the reload.
    QTRY_COMPARE(Chips(Window()), (QStringList{"话术示例", "使用教程", "导入"}));
    QCOMPARE(Window().Bar()->Selected(), 1);
    QCOMPARE(Window().CurrentClassId(), classId);
    QCOMPARE(Window().Cards()->Count(), cards + 2);
    QCOMPARE(reloads, 1);
  }

  void startUpResetsTheSwitchesAndRegistersTheGivenMessageHandlers() {
    StartupParts parts(*store_, *shell_);
    parts.dataDir = dataDir_.path().toStdString();
    int resets = 0;
    std::map<MainMessage, std::function<void()>> registered;
    int settingsOpened = 0;
    parts.resetSwitches = [&] { ++resets; };
    parts.handleMessage = [&](MainMessage message, std::function<void()> handler) {
      registered[message] = std::move(handler);
    };
    parts.onOpenSettingsApps = [&] { ++settingsOpened; };
    // The window is built without being shown, which is all this test needs.
    window_ = CreateMainWindow(parts);
    QCOMPARE(resets, 1);
    // Only onOpenSettingsApps was supplied, so only its message gets a handler.
    QCOMPARE(registered.size(), std::size_t(1));  // only the handlers that exist
    registered.at(MainMessage::OpenSettingsApps)();
    QCOMPARE(settingsOpened, 1);
  }

  void anUnreadableLibraryIsReportedOnceTheWindowIsUp() {
    {
      // Plain text where the database should be: opening it must fail, and the file must not be
      // replaced.
      std::ofstream junk(dataDir_.filePath("data").toStdString(), std::ios::binary);
      junk << "this is not a database, and it must survive";
    }
    Start();
    // Said over the main window, and kept where the phrases would be.
    QTRY_COMPARE_WITH_TIMEOUT(shell_->Messages().size(), std::size_t(1), 10000);
    QCOMPARE(shell_->Messages()[0].owner, WindowId{0});
    QVERIFY(QString::fromStdString(shell_->Messages()[0].text).startsWith("数据文件无法打开："));
    // The failure text also stands in the empty phrase list, where no chips or cards are shown.
    QCOMPARE(Window().Cards()->EmptyText().toStdString(), shell_->Messages()[0].text);
    QCOMPARE(Window().Bar()->Count(), 0);
    QCOMPARE(Window().Cards()->Count(), 0);
    // Hiding and showing the window again must not report the failure a second time.
    Window().hide();
    Window().show();
    QTest::qWait(50);
    QCOMPARE(shell_->Messages().size(), std::size_t(1));
    // The junk bytes are still there: the failed open did not overwrite the file.
    QFile kept(dataDir_.filePath("data"));
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QVERIFY(kept.readAll().startsWith("this is not a database"));
  }

  void selectingAChipShowsItsPhrases() {
    Start();
    Window().SelectChip(1);
    QCOMPARE(Window().Bar()->Selected(), 1);
    QCOMPARE(Window().Bar()->ElementColour(1, 0).rgba(), 0xFEFFFFFFu);
    QCOMPARE(Window().Bar()->ElementColour(0, 0).rgba(), 0xFE3DCB7Eu);
    // The second seeded category holds 8 phrases and has class id 2.
    QCOMPARE(Window().Cards()->Count(), 8);
    QCOMPARE(Window().CurrentClassId(), 2);
  }

  void addingACategorySelectsItAndRefusesEmptyNames() {
    Start();
    // Answers are queued before the dialog is raised; the second field is the index of the button
    // pressed.
    shell_->AnswerInput({"一个很长很长的新分类名称", 0});
    RightClickChip(-1);  // outside every chip: straight to the add dialog
    QCOMPARE(shell_->Inputs().size(), std::size_t(1));
    const InputRequest asked = shell_->Inputs()[0];
    QCOMPARE(asked.title, std::string("新增分类"));
    QCOMPARE(asked.prompt, std::string("名称长度建议保持在6个中文字以内"));
    QCOMPARE(asked.buttons, std::string("确定&&取消"));
    QCOMPARE(asked.defaultText, std::string());
    QCOMPARE(asked.icon, DialogIcon::Add);

    // The new category becomes the third chip, is selected at once and starts empty.
    QCOMPARE(Window().Bar()->Count(), 3);
    QCOMPARE(Chip(Window(), 2), QStringLiteral("一个很长很长的新分类名称"));
    QCOMPARE(Window().Bar()->Selected(), 2);
    QCOMPARE(Window().Cards()->Count(), 0);

    // An empty name and the second button both leave the bar at three chips.
    shell_->AnswerInput({"", 0});  // empty name: nothing
    Window().AddCategory();
    shell_->AnswerInput({"取消了", 1});  // second button: nothing
    Window().AddCategory();
    QCOMPARE(Window().Bar()->Count(), 3);
  }

  void renamingKeepsTheChipInPlace() {
    Start();
    // Right-clicking chip 1 targets it for the rename without selecting it; chip 0 stays selected.
    RightClickChip(1);  // the unselected one
    shell_->AnswerInput({"教程", 0});
    Window().RenameCategory();
    QCOMPARE(shell_->Inputs().back().title, std::string("修改分类名称"));
    QCOMPARE(shell_->Inputs().back().defaultText, std::string("使用教程"));
    QCOMPARE(Chips(Window()), (QStringList{"话术示例", "教程"}));
    QCOMPARE(Window().Bar()->Selected(), 0);
    QCOMPARE(Window().Bar()->ElementColour(1, 0).rgba(), 0xFE3DCB7Eu);  // still green
    QCOMPARE(store_->Categories()[1].title, std::string("教程"));

    RightClickChip(0);
    // Unlike adding, renaming takes an empty name.
    shell_->AnswerInput({"", 0});  // an empty name is accepted
    Window().RenameCategory();
    QCOMPARE(Chip(Window(), 0), QString());
    QCOMPARE(Window().Bar()->ElementColour(0, 0).rgba(), 0xFEFFFFFFu);
    QCOMPARE(store_->Categories()[0].title, std::string());

    // -1 stands for a dialog closed without a button; the rename is dropped.
    shell_->AnswerInput({"不要", -1});
    Window().RenameCategory();
    QCOMPARE(store_->Categories()[0].title, std::string());
  }

  void deletingCategories() {
    Start();
    // Chip 1 is selected first, so the deletes below remove a chip that is not the selected one.
    Window().SelectChip(1);
    // Refused answer: nothing goes.
    RightClickChip(0);
    // Button 1 is the cancel button of the question.
    shell_->AnswerMessage(1);
    Window().DeleteCategory();
    QCOMPARE(shell_->Messages().back().title, std::string("删除分类"));
    // Named, since the menu that led here may have covered the chip.
    QCOMPARE(shell_->Messages().back().text,
             std::string("删除分类「话术示例」？\r\n该分类下的短语也会同时被删除"));
    QCOMPARE(shell_->Messages().back().buttons, std::string("确认删除&&取消"));
    QCOMPARE(shell_->Messages().back().icon, DialogIcon::Question);
    QCOMPARE(Window().Bar()->Count(), 2);

    // The first chip goes: the second becomes the first remaining one, selected.
    shell_->AnswerMessage(0);
    Window().DeleteCategory();
    QCOMPARE(Chips(Window()), QStringList{"使用教程"});
    // The remaining chip becomes selected and shows its 8 phrases.
    QCOMPARE(Window().Bar()->Selected(), 0);
    QCOMPARE(Window().Cards()->Count(), 8);

    // The last one stays.
    RightClickChip(0);
    // No answer is queued: the last category is refused before any question is asked.
    Window().DeleteCategory();
    const MessageRequest refusal = shell_->Messages().back();
    QCOMPARE(refusal.title, std::string("提示"));
    QCOMPARE(refusal.text, std::string("再删就没有了，至少需保留一个"));
    QCOMPARE(refusal.buttons, std::string("确定"));
    QCOMPARE(refusal.icon, DialogIcon::None);
    QCOMPARE(Window().Bar()->Count(), 1);
    // The store, not just the bar, still keeps its one category.
    QCOMPARE(store_->Categories().size(), std::size_t(1));
  }

  void deletingAnotherCategoryLeavesTheFirstSelected() {
    Start();
    // Adding selects the new third chip; after chip 1 is deleted, the first chip is selected again
    // with its 9 phrases.
    shell_->AnswerInput({"第三", 0});
    Window().AddCategory();
    RightClickChip(1);
    shell_->AnswerMessage(0);
    Window().DeleteCategory();
    QCOMPARE(Chips(Window()), (QStringList{"话术示例", "第三"}));
    QCOMPARE(Window().Bar()->Selected(), 0);
    QCOMPARE(Window().Cards()->Count(), 9);
  }

  void thePhraseMenuAsksBeforeDeleting() {
    Start(WithEditor());
    // The right-click also selects card 2, which AskAndDeletePhrase then acts on.
    RightClickCard(2);
    QCOMPARE(Window().Cards()->Selected(), 2);
    shell_->AnswerMessage(1);
    Window().AskAndDeletePhrase();
    const MessageRequest asked = shell_->Messages().back();
    QCOMPARE(asked.title, std::string("询问"));
    QCOMPARE(asked.text, std::string("确定删除此条信息？"));
    QCOMPARE(asked.buttons, std::string("确定&&取消"));
    QCOMPARE(asked.icon, DialogIcon::Question);
    QCOMPARE(Window().Cards()->Count(), 9);

    shell_->AnswerMessage(-1);  // closed without a button
    Window().AskAndDeletePhrase();
    QCOMPARE(Window().Cards()->Count(), 9);

    shell_->AnswerMessage(0);
    Window().AskAndDeletePhrase();
    QCOMPARE(Window().Cards()->Count(), 8);
    // Card 2 now holds the phrase that was at index 3.
    QCOMPARE(Window().Cards()->ElementText(2, PhraseCards::kTitle), QStringLiteral("快递 物流"));
  }

  void theCardDeleteButtonDeletesWithoutAsking() {
    Start();
    HoverCard(0);
    const QRect card = Window().Cards()->ItemRect(0);
    // The delete button sits at offset (268, 16) from the card's top-left corner.
    const QPoint button = card.topLeft() + QPoint(268, 16);
    test::Move(Window().Cards()->viewport(), button);
    // Hovering over the button shows its hint before the click.
    QCOMPARE(shell_->Toasts().back().text, std::string("删除"));
    test::Click(Window().Cards()->viewport(), button);
    QVERIFY(shell_->Messages().empty());
    QCOMPARE(Window().Cards()->Count(), 8);
    QCOMPARE(Window().Cards()->ElementText(0, PhraseCards::kTitle), QStringLiteral("议价"));
    QVERIFY(shell_->ToastsClosed() >= 1);  // the hint went with the card
  }

  void aDeleteByTheCardButtonCanBeUndoneForAFewSeconds() {
    PhraseStore seeder;
    seeder.StartUp(dataDir_.path().toStdString());
    // Added to category 1 after its 9 seeded phrases, so it becomes card 9 with two files.
    seeder.AddPhrase("带附件", "看附件", "[file=/tmp/a.pdf]\r\n[file=/tmp/b.txt]\r\n", 1);
    Start();
    PhraseCards* cards = Window().Cards();
    const Phrase before = cards->PhraseAt(9);
    Window().DeletePhraseAt(9);
    QCOMPARE(cards->Count(), 9);
    UndoBar* undo = Window().Undo();
    QVERIFY(undo->isVisible());
    QCOMPARE(undo->Text()->text(), QStringLiteral("已删除：带附件"));
    QCOMPARE(undo->UndoButton()->text(), QStringLiteral("撤销"));
    // Back as it was: same id, text and files, in its place.
    undo->UndoButton()->click();
    QVERIFY(!undo->isVisible());
    QCOMPARE(cards->Count(), 10);
    // The restored phrase compares equal to the one deleted, id included, and its count shows both
    // files again.
    QCOMPARE(cards->PhraseAt(9), before);
    QCOMPARE(cards->ElementText(9, PhraseCards::kCount), QStringLiteral("2"));

    // Left alone, the offer goes by itself and the phrase stays deleted.
    Window().DeletePhraseAt(0);
    QVERIFY(undo->isVisible());
    // The bar's display time plus a 2-second margin.
    QTRY_VERIFY_WITH_TIMEOUT(!undo->isVisible(), UndoBar::kShownMillis + 2000);
    // Read back from the store: 9 seeded plus 1 added makes 10, the undone delete keeps it at 10,
    // and the expired delete of card 0 leaves 9.
    store_->LoadPhrases(1);
    QCOMPARE(store_->Phrases().size(), std::size_t(9));
  }

  void theKeyboardReachesEveryCardAndEnterActsAsADoubleClick() {
    PhraseStore seeder;
    seeder.StartUp(dataDir_.path().toStdString());
    const int big = seeder.AddCategory("很多");
    std::vector<Phrase> many;
    // Ten thousand phrases make the list far taller than the view, for the paging keys.
    for (int i = 0; i < 10000; ++i) many.push_back({0, "第" + std::to_string(i), "正文", "", big});
    QVERIFY(seeder.ImportPhrases(many));
    std::vector<int> doubleClicked;
    MainWindowSeams seams;
    seams.cardDoubleClicked = [&](int card) { doubleClicked.push_back(card); };
    Start(seams);
    Window().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&Window()));
    PhraseCards* cards = Window().Cards();
    CategoryBar* bar = Window().Bar();
    QVERIFY(cards->accessibleName() == QStringLiteral("短语"));

    // The arrow keys on the chips choose a category, as a click would.
    bar->setFocus(Qt::TabFocusReason);
    // End jumps to the last chip, index 2, which is the new category, and loads its cards as a
    // click would.
    QTest::keyClick(bar, Qt::Key_End);
    QCOMPARE(bar->Selected(), 2);
    QCOMPARE(Window().CurrentClassId(), big);
    QCOMPARE(cards->Count(), 10000);

    // Tab moves keyboard focus from the bar to the card list.
    QTest::keyClick(bar, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), cards);
    // A card counts as shown only if its whole rectangle lies inside the viewport.
    const auto shown = [cards](int card) {
      return cards->viewport()->rect().contains(cards->ItemRect(card));
    };
    // With nothing selected yet, Down selects the first card.
    QTest::keyClick(cards, Qt::Key_Down);
    QCOMPARE(cards->Selected(), 0);
    QTest::keyClick(cards, Qt::Key_End);
    QCOMPARE(cards->Selected(), 9999);
    QVERIFY(shown(9999));
    QTest::keyClick(cards, Qt::Key_PageUp);
    // The page size is measured rather than assumed, and must cover at least 5 cards.
    const int page = 9999 - cards->Selected();
    QVERIFY(page >= 5);
    QVERIFY(shown(cards->Selected()));
    QTest::keyClick(cards, Qt::Key_PageDown);
    QTest::keyClick(cards, Qt::Key_PageDown);  // stops at the end
    QCOMPARE(cards->Selected(), 9999);
    QTest::keyClick(cards, Qt::Key_Home);
    QCOMPARE(cards->Selected(), 0);
    QCOMPARE(cards->verticalScrollBar()->value(), 0);
    QTest::keyClick(cards, Qt::Key_Down);
    // Down moves to card 1, and Return reports it through the double-click seam.
    QTest::keyClick(cards, Qt::Key_Return);
    QCOMPARE(doubleClicked, std::vector<int>{1});
  }

  void anotherCategoryOpensAtItsFirstCardBelowTheDivider() {
    PhraseStore seeder;
    seeder.StartUp(dataDir_.path().toStdString());
    // Twenty more phrases in category 2 make 28 cards there, enough to scroll.
    for (int i = 0; i < 20; ++i) seeder.AddPhrase("更多", "正文", "", 2);
    Start();
    PhraseCards* cards = Window().Cards();
    // The list starts below the divider, never under it.
    QCOMPARE(cards->y(), Window().DividerStrip()->geometry().bottom() + 1);
    Window().SelectChip(1);
    cards->verticalScrollBar()->setValue(cards->verticalScrollBar()->maximum());
    // A refill of the same category (a delete, a save) keeps the place.
    const int place = cards->verticalScrollBar()->value();
    QVERIFY(place > 0);
    // Refilling the same category keeps the scroll position.
    Window().FillPhraseList();
    QCOMPARE(cards->verticalScrollBar()->value(), place);
    // Switching category returns the list to the top, even when switching back to the category
    // that was scrolled.
    Window().SelectChip(0);
    QCOMPARE(cards->verticalScrollBar()->value(), 0);
    Window().SelectChip(1);
    QCOMPARE(cards->verticalScrollBar()->value(), 0);
    // The first card starts 2 pixels below the list's top.
    QCOMPARE(cards->ItemRect(0).top(), 2);

    // An empty category says how to fill it.
    shell_->AnswerInput({"空的", 0});
    Window().AddCategory();
    QCOMPARE(cards->Count(), 0);
    QVERIFY(cards->EmptyText().contains(QStringLiteral("还没有短语")));
  }

  void aPhraseWithThreeFilesShowsTheFirstIconAndTheCount() {
    PhraseStore seeder;
    seeder.StartUp(dataDir_.path().toStdString());
    // Three files, the first a PDF, so the icon shown comes from the .pdf type.
    seeder.AddPhrase("带附件", "看附件",
                     "[file=/tmp/a/报价.pdf]\r\n[file=/tmp/b.docx]\r\n[file=/tmp/c.png]\r\n", 1);
    seeder.AddPhrase("只有文字", "没有附件", "", 1);
    Start(WithEditor());
    PhraseCards* cards = Window().Cards();
    // 9 seeded plus the 2 added make 11 cards; the new ones are cards 9 and 10.
    QCOMPARE(cards->Count(), 11);
    QCOMPARE(cards->ElementText(9, PhraseCards::kCount), QStringLiteral("3"));
    QCOMPARE(cards->ElementColour(9, PhraseCards::kCount).rgba(), 0xFF808080u);
    const QPixmap icon = cards->ElementImage(9, PhraseCards::kIcon);
    // 18 by 18 pixels, with RedIcons' red at the centre pixel (9, 9).
    QCOMPARE(icon.size(), QSize(18, 18));
    QCOMPARE(icon.toImage().pixelColor(9, 9), QColor(Qt::red));
    // The cache stores one icon file per extension, named after it.
    QVERIFY(QFile::exists(dataDir_.filePath("icon/.pdf.png")));  // the first file's type
    QVERIFY(cards->ElementImage(10, PhraseCards::kIcon).isNull());
    QCOMPARE(cards->ElementText(10, PhraseCards::kCount), QString());

    // Hovering swaps icon and count for the grip and the delete button, and back.
    HoverCard(9);
    QVERIFY(cards->ElementImage(9, PhraseCards::kIcon).isNull());
    QCOMPARE(cards->ElementText(9, PhraseCards::kCount), QString());
    QVERIFY(cards->ElementVisible(9, PhraseCards::kGrip));
    QVERIFY(cards->ElementVisible(9, PhraseCards::kDelete));
    HoverCard(10);
    QCOMPARE(cards->ElementText(9, PhraseCards::kCount), QStringLiteral("3"));
    QVERIFY(!cards->ElementImage(9, PhraseCards::kIcon).isNull());
    QVERIFY(!cards->ElementVisible(9, PhraseCards::kGrip));
    QVERIFY(!cards->ElementVisible(9, PhraseCards::kDelete));

    // A refill reads the icon back from the cache.
    Window().FillPhraseList();
    QCOMPARE(cards->ElementImage(9, PhraseCards::kIcon).toImage().pixelColor(9, 9),
             QColor(Qt::red));
  }

  void theThirdHoverStartsTheUpdateCheckInsteadOfDecorating() {
    Start(WithEditor());
    PhraseCards* cards = Window().Cards();
    // The third hover of the session starts the update check instead of showing card 2's buttons;
    // later hovers decorate as usual, and no second check starts.
    HoverCard(0);
    HoverCard(1);
    QCOMPARE(updateChecks_, 0);
    HoverCard(2);
    QCOMPARE(updateChecks_, 1);
    QVERIFY(!cards->ElementVisible(2, PhraseCards::kDelete));
    HoverCard(3);
    HoverCard(4);
    QCOMPARE(updateChecks_, 1);
    QVERIFY(cards->ElementVisible(4, PhraseCards::kDelete));
  }

  void otherUsesCanCarryTheCounterPastTheCheck() {
    Start(WithEditor());
    HoverCard(0);
    // Raised twice after one hover, so none of the five hovers that follow starts a check.
    Window().Uses().Raise();
    Window().Uses().Raise();  // 3: no hover finds it at 2 any more
    for (int card = 1; card < 6; ++card) HoverCard(card);
    QCOMPARE(updateChecks_, 0);
  }

  void rightClicksOnThePhraseList() {
    Start(WithEditor());
    // Outside the cards of a non-empty list: nothing.
    RightClickCard(-1);
    QCOMPARE(editorOpened_, 0);

    RightClickCard(4);
    QVERIFY(Item(Window().PhraseMenu(), "修改")->isEnabled());
    Window().OpenEditor(EditorRequest::kChange);
    QCOMPARE(editorOpened_, 1);
    QCOMPARE(lastEditor_.mode, std::string("修改"));
    // Right-clicking card 4 reports phrase id 5 and card index 5, in class 1 on chip 0.
    QCOMPARE(lastEditor_.phraseId, 5);
    QCOMPARE(lastEditor_.cardIndex, 5);
    QCOMPARE(lastEditor_.classId, 1);
    QCOMPARE(lastEditor_.chipIndex, 0);

    // An empty list: right-click anywhere opens the editor to add to the selected category.
    shell_->AnswerInput({"空的", 0});
    Window().AddCategory();
    // The new category is selected and empty, so the right-click opens the editor in add mode for
    // chip 2.
    RightClickCard(-1);
    QCOMPARE(editorOpened_, 2);
    QCOMPARE(lastEditor_.mode, std::string("新增"));
    QCOMPARE(lastEditor_.chipIndex, 2);
    QCOMPARE(lastEditor_.classId, store_->Categories()[2].id);
  }

  void menusOfferOnlyWhatExists() {
    // With no openEditor seam, adding and changing are disabled; deleting needs no seam and stays
    // enabled.
    Start();  // no editor, settings or feedback yet
    RightClickCard(0);
    QMenu* menu = Window().PhraseMenu();
    QStringList texts;
    for (QAction* action : menu->actions()) texts << action->text();
    QCOMPARE(texts, (QStringList{"新增", "修改", "", "删除"}));
    QVERIFY(!Item(menu, "新增")->isEnabled());
    QVERIFY(!Item(menu, "修改")->isEnabled());
    QVERIFY(Item(menu, "删除")->isEnabled());
    QVERIFY(!Item(menu, "新增")->icon().isNull());

    RightClickChip(0);
    texts.clear();
    for (QAction* action : Window().CategoryMenu()->actions()) texts << action->text();
    QCOMPARE(texts, (QStringList{"新增分类", "修改分类", "", "删除分类"}));

    Window().Frame()->Button(MainWindow::kMenuButton)->click();
    QMenu* application = Window().ApplicationMenu();
    QTRY_VERIFY(application->isVisible());
    QVERIFY(!Item(application, "应用设置")->isEnabled());
    // Without an openFeedback seam, the feedback item is hidden rather than disabled.
    QVERIFY(!Item(application, "意见反馈")->isVisible());  // no address
    QVERIFY(!Item(application, "退出程序")->isEnabled());
    application->hide();
  }

  void applicationMenuOffersFeedbackWithAnAddressAndTheExit() {
    int feedback = 0;
    int exits = 0;
    MainWindowSeams seams;
    seams.openFeedback = [&feedback] { ++feedback; };
    seams.exitProgram = [&exits] { ++exits; };
    Start(seams);
    Window().Frame()->Button(MainWindow::kMenuButton)->click();
    QMenu* application = Window().ApplicationMenu();
    QTRY_VERIFY(application->isVisible());
    QStringList texts;
    for (QAction* action : application->actions()) {
      if (action->isVisible()) texts << action->text();
    }
    // With both seams set, all three items show; empty texts are separators.
    QCOMPARE(texts, (QStringList{"应用设置", "", "意见反馈", "", "退出程序"}));
    Item(application, "意见反馈")->trigger();
    Item(application, "退出程序")->trigger();
    QCOMPARE(feedback, 1);
    QCOMPARE(exits, 1);
    application->hide();
  }

  void framePinTogglesAlwaysOnTopWithHints() {
    Start();
    ImageButton* pin = Window().Frame()->Button(MainWindow::kPinButton);
    // The hint names what a click would do: the window is pinned, so it offers to unpin.
    emit pin->entered();
    QCOMPARE(shell_->Toasts().back().text, std::string("取消置顶"));
    pin->click();
    QVERIFY(!Window().StaysOnTop());
    QVERIFY(!Window().Frame()->IsButtonPressed(MainWindow::kPinButton));
    // The hint under the pointer follows at once, without leaving and entering again.
    QCOMPARE(shell_->Toasts().back().text, std::string("置顶"));
    emit pin->entered();
    QCOMPARE(shell_->Toasts().back().text, std::string("置顶"));
    pin->click();
    QVERIFY(Window().StaysOnTop());
    emit Window().Frame()->Button(MainWindow::kHideButton)->entered();
    QCOMPARE(shell_->Toasts().back().text, std::string("隐藏窗口"));
    emit Window().Frame()->Button(MainWindow::kMenuButton)->entered();
    QCOMPARE(shell_->Toasts().back().text, std::string("设置"));
    // Leaving a frame button closes its hint.
    const int closed = shell_->ToastsClosed();
    emit Window().Frame()->Button(MainWindow::kMenuButton)->left();
    QCOMPARE(shell_->ToastsClosed(), closed + 1);
  }

  void resizingOnlyStretchesThePhraseList() {
    Start();
    const QRect bar = Window().Bar()->geometry();
    Window().resize(320, 700);
    // Only the list grows: it stays at x 11 and y 130, 298 wide and 700 - 130 - 11 = 559 high,
    // while the bar keeps its geometry.
    QTRY_COMPARE(Window().Cards()->geometry(), QRect(11, 130, 298, 700 - 130 - 11));
    QCOMPARE(Window().Bar()->geometry(), bar);
  }

  // Rows trace DividerRule::For: over the bar it follows 126 to 189, waits at 125 and 190, and
  // ends at 124; over the list it follows 126 to 194, waits at 125 and 195, and ends at 196.
  void dividerFollowsThePointerOnlyInItsRange_data() {
    QTest::addColumn<int>("over");  // DividerRule::Over
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("step");  // DividerRule::Step
    using Over = DividerRule::Over;
    using Step = DividerRule::Step;
    const auto row = [](const char* name, Over over, int y, Step step) {
      QTest::newRow(name) << int(over) << y << int(step);
    };
    row("bar 124 ends", Over::Bar, 124, Step::End);
    row("bar 125 waits", Over::Bar, 125, Step::Ignore);
    row("bar 126 follows", Over::Bar, 126, Step::Follow);
    row("bar 189 follows", Over::Bar, 189, Step::Follow);
    row("bar 190 waits", Over::Bar, 190, Step::Ignore);
    row("list 125 waits", Over::List, 125, Step::Ignore);
    row("list 126 follows", Over::List, 126, Step::Follow);
    row("list 194 follows", Over::List, 194, Step::Follow);
    row("list 195 waits", Over::List, 195, Step::Ignore);
    row("list 196 ends", Over::List, 196, Step::End);
    row("elsewhere", Over::Elsewhere, 150, Step::Ignore);
  }
  void dividerFollowsThePointerOnlyInItsRange() {
    QFETCH(int, over);
    QFETCH(int, y);
    QFETCH(int, step);
    QCOMPARE(int(DividerRule::For(DividerRule::Over(over), y)), step);
  }

  void draggingTheDividerSharesTheHeight() {
    Start();
    Divider* divider = Window().DividerStrip();
    // The press at y 4 inside the divider starts the drag.
    test::Send(divider, QEvent::MouseButtonPress, QPoint(100, 4), Qt::LeftButton);
    QVERIFY(divider->Dragging());
    // Over the list at y 160: the divider's top goes to 156.
    test::Send(divider, QEvent::MouseMove, divider->mapFrom(&Window(), QPoint(100, 160)),
               Qt::LeftButton);
    QCOMPARE(divider->y(), 156);
    // With the divider's top at 156, the bar stays at y 48 and grows to 108, ending at 155; the
    // list starts at 166 and is 600 - 166 - 11 = 423 high.
    QCOMPARE(Window().Bar()->geometry(), QRect(11, 48, 298, 108));
    QCOMPARE(Window().Cards()->geometry(), QRect(11, 166, 298, 600 - 166 - 11));
    // Below 195 over the list: the drag ends and nothing moves.
    test::Send(divider, QEvent::MouseMove, divider->mapFrom(&Window(), QPoint(100, 250)),
               Qt::LeftButton);
    // y 250 over the list is past 196, so the step is End.
    QVERIFY(!divider->Dragging());
    QCOMPARE(divider->y(), 156);
  }

  void theDragCardShrinksTheWholeWindowBelowItsMinimumAndTheDropPutsItBack() {
    Start();
    const QRect before(40, 30, 320, 600);
    Window().setGeometry(before);
    DragCard card;
    card.caption = "拖放到输入框位置";
    card.text = "一段较长的话术内容，需要两行才能放下，拖到输入框里";
    card.firstAttachment = "/tmp/a.png";
    card.attachments = 2;
    // The caller supplies every height; the window takes them as given while they fit.
    card.windowHeight = 170;
    card.listHeight = 140;
    card.rowHeight = 90;
    card.textHeight = 50;
    Window().ShowDragCard(card);

    // The window shrinks to 170 although its normal minimum is 320 by 260, restored below.
    QCOMPARE(Window().size(), QSize(320, 170));
    QVERIFY(!Window().Cards()->isVisible() && !Window().Bar()->isVisible());
    QVERIFY(Window().Frame()->Title().isEmpty());
    QVERIFY(!Window().Frame()->Button(MainWindow::kPinButton)->isVisible());
    CardList* drag = Window().DragCards();
    QVERIFY(drag->isVisible());
    QCOMPARE(drag->Count(), 1);
    QCOMPARE(drag->height(), 140);
    QCOMPARE(drag->ElementText(0, 0), QStringLiteral("拖放到输入框位置"));
    // Element 3 carries the attachment count, 2.
    QCOMPARE(drag->ElementText(0, 3), QStringLiteral("2"));
    // The text element's height is the given textHeight, 50.
    QCOMPARE(drag->Template().elements[1].rect.height(), 50);

    Window().RestoreFromDragCard(before);
    QCOMPARE(Window().geometry(), before);
    QVERIFY(Window().Cards()->isVisible() && Window().Bar()->isVisible());
    QVERIFY(!drag->isVisible());
    QCOMPARE(Window().Frame()->Title(), QStringLiteral("Velquo"));
    QVERIFY(Window().Frame()->Button(MainWindow::kPinButton)->isVisible());
    QCOMPARE(Window().minimumSize(), QSize(320, 260));
  }

  void aVeryLongPhrasesDragCardStopsAtHalfTheScreen() {
    Start();
    // The card of a 5,000-character phrase: 132 lines of 25 pixels.
    DragCard card;
    card.caption = "拖放到输入框位置";
    for (int i = 0; i < 500; ++i) card.text += "退货流程说明，请核对";
    // 132 lines of 25 pixels make 3300, so the window would need 3420 and the list 6640, far more
    // than half a screen.
    card.textHeight = 132 * 25;
    card.rowHeight = 40 + card.textHeight;
    card.listHeight = 40 + 2 * card.textHeight;
    card.windowHeight = 120 + card.textHeight;
    Window().ShowDragCard(card);
    // The window is capped at half the screen's available height.
    const int half = Window().screen()->availableGeometry().height() / 2;
    QCOMPARE(Window().height(), half);
    CardList* drag = Window().DragCards();
    const int textHeight = drag->Template().elements[1].rect.height();
    // The text shrinks to match the cap, keeping the 120 pixels of the window around it, and the
    // list is again 40 plus twice the text.
    QCOMPARE(textHeight, half - 120);
    QCOMPARE(drag->height(), 40 + 2 * textHeight);
    Window().RestoreFromDragCard(QRect(40, 30, 320, 600));
    QCOMPARE(Window().height(), 600);
  }
};

}  // namespace velquo

QTEST_MAIN(velquo::MainWindowTest)
#include "main_window_test.moc"
