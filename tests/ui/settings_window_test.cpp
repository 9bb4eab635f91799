// The settings window on the offscreen platform: switches, the two application lists, the
// post-action capture from real key events, the data page's workbook flows and use statistics,
// and the way it is opened.
#include "ui/settings_window/settings_window.h"

#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>
#include <filesystem>
#include <map>

#include "delivery/switch_settings.h"
#include "exchange/workbook/export_snapshot.h"
#include "exchange/workbook/workbook_import.h"
#include "platform/fake/fake_shell.h"
#include "platform/qt/qt_ui_thread.h"
#include "store/keyboard_search.h"
#include "store/phrase_store.h"
#include "support/recorded_uses.h"
#include "ui/settings_window/about_page.h"
#include "ui/settings_window/data_page.h"
#include "ui/settings_window/settings_launcher.h"
#include "ui/settings_window/settings_parts.h"
#include "ui/settings_window/target_app_lists.h"
#include "ui/toolkit/card_list.h"
#include "ui/toolkit/skin.h"
#include "ui/toolkit/switch_button.h"
#include "ui_events.h"

namespace velquo {

namespace {

using testing::RecordUses;
// Refusal text shared by DockingAllowsClose, which shows it as an error toast, and by the test
// that then compares the last toast with it.
constexpr char kDockingRule[] = "已开启窗口吸附，请选择要被吸附的应用";
using Lists = TargetAppLists;

// Counts the times a widget is shown.
class ShowCounter : public QObject {
 public:
  // Counts only from installation on: a show that happened before the counter was made is not
  // seen.
  explicit ShowCounter(QWidget* widget) { widget->installEventFilter(this); }
  int shows = 0;

 protected:
  // Returns false so the Show event still reaches the widget; every Show counts, so a bar shown,
  // hidden and shown again counts 2.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Show) ++shows;
    return false;
  }
};

}  // namespace

// Fixture whose store, shell, parts and window are built afresh by init for every test; the data
// directory and the switch settings object live for the whole run.
class SettingsWindowTest : public QObject {
  Q_OBJECT

 private:
  // Holds the "data" file for every test; init deletes that file so each test starts from a newly
  // created library.
  QTemporaryDir dataDir_;
  std::unique_ptr<PhraseStore> store_;
  std::unique_ptr<FakeShell> shell_;
  QtUiThread ui_;
  SwitchSettings switches_;
  // Filled by the window's data page; the data-page test polls its row count before and after an
  // import.
  ExportSnapshot snapshot_;
  std::unique_ptr<SettingsParts> parts_;
  // A QPointer turns null once the window is deleted, which is how tests see that a close really
  // destroyed it (QTRY_VERIFY(!window_)).
  QPointer<SetingWindow> window_;
  // Seam callbacks append a label here in call order, so a test can compare the exact sequence,
  // e.g. {"pick", "pick", "cancel", ...}.
  std::vector<std::string> seamCalls_;

  // Dereferences the guarded pointer: valid only between Open and the window's deletion.
  SetingWindow& Window() { return *window_; }

  // One column of the data page's use list, group by group ("title|title", ...).
  QStringList UseColumn(int column) {
    // One string per top-level group, its rows' texts for `column` joined by '|'. Example: groups
    // [A,B] and [C] give {"A|B", "C"}; tests take front() for the most-used group and back() for
    // the unused one.
    QStringList groups;
    QTreeWidget* list = Window().Data()->UseList();
    for (int g = 0; g < list->topLevelItemCount(); ++g) {
      QStringList texts;
      for (int row = 0; row < list->topLevelItem(g)->childCount(); ++row) {
        texts << list->topLevelItem(g)->child(row)->text(column);
      }
      groups << texts.join('|');
    }
    return groups;
  }

  // Seams are moved into the shared parts before the window is built so it sees them from
  // construction. Waiting for activation makes later key clicks land on this window; a failed
  // QVERIFY here only leaves this helper.
  void Open(SettingsSeams seams = {}) {
    parts_->seams = std::move(seams);
    window_ = new SetingWindow(*parts_);
    window_->show();
    window_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_));
  }

  // Reads what the store holds, not what the list shows, so tests can check both agree; at()
  // throws if the row is missing.
  std::string StoredCmd(int row) { return store_->TargetApps().at(row).cmd; }
  std::string StoredFollow(int row) { return store_->TargetApps().at(row).follow; }

  // Clicks the row's centre in viewport coordinates, the space ItemRect returns.
  void ClickRow(CardList* list, int row) {
    test::Click(list->viewport(), list->ItemRect(row).center());
  }

  // The docking rule as the docking controller states it.
  bool DockingAllowsClose() {
    if (!switches_.docking) return true;
    for (const TargetApp& app : store_->TargetApps()) {
      if (app.follow == "true") return true;
    }
    shell_->ShowToast(notice::kError, kDockingRule);
    return false;
  }

 private slots:
  // Runs once per run: the skin is applied before any window is built, and the temporary directory
  // must exist for every later test.
  void initTestCase() {
    skin::Apply(*qApp);
    QVERIFY(dataDir_.isValid());
  }

  // Removing the file before StartUp gives a freshly seeded library. Two applications are added,
  // WeChat with the unset descriptor "未设置" and QQ with a key descriptor, then loaded so TargetApps
  // returns them in that order.
  void init() {
    QFile::remove(dataDir_.filePath("data"));
    store_ = std::make_unique<PhraseStore>();
    QVERIFY(store_->StartUp(dataDir_.path().toStdString()));
    store_->AddTargetApp("WeChat.exe", "/opt/wechat/WeChat.exe", "未设置");
    store_->AddTargetApp("QQ.exe", "/opt/qq/QQ.exe", "Ctrl键 + 回车键");
    store_->LoadTargetApps();
    shell_ = std::make_unique<FakeShell>();
    // switches_ outlives each test, so its defaults are restored here; tests that need another
    // state set members after this.
    switches_.Reset();
    parts_ = std::make_unique<SettingsParts>(*store_, *shell_, ui_, switches_, snapshot_);
    parts_->version = QStringLiteral("1.0.0.1");
    parts_->dataFile = dataDir_.filePath("data");
    // Export and import run on a detached thread per task; results come back to the UI thread
    // through ui_, which is why data-page tests wait on the finished signal.
    parts_->startWorker = [](std::function<void()> task) { std::thread(std::move(task)).detach(); };
    seamCalls_.clear();
  }

  // Only a window still alive is deleted; tests that closed or deleted it already leave the
  // QPointer null. mayClose is cleared first, before the delete.
  void cleanup() {
    if (window_) {
      parts_->seams.mayClose = nullptr;
      delete window_.data();
    }
  }

  // Values set before Reset are overwritten by it, so the window must show the defaults, not the
  // docking and drag-input values set just above.
  void aFreshStartShowsTheDefaultSwitches() {
    switches_.docking = true;
    switches_.dragInput = false;
    switches_.Reset();  // as every start does
    Open();
    QCOMPARE(Window().objectName(), QStringLiteral("SetingWindow"));
    QCOMPARE(Window().windowTitle(), QStringLiteral("应用设置"));
    QCOMPARE(Window().size(), QSize(550, 415));
    QVERIFY(!Window().isModal());
    // Indexed by SetingWindow::Switch values 0 to 4, in that order.
    const bool expected[] = {true, false, false, true, false};
    for (int which = 0; which < 5; ++which) {
      QCOMPARE(Window().SwitchOf(SetingWindow::Switch(which))->isChecked(), expected[which]);
    }
    // Docking off: its list is hidden; the application list shows as laid out.
    QVERIFY(!Window().DockingList()->isVisibleTo(&Window()));
    QCOMPARE(Window().CurrentPage(), 0);
    // The current navigation item (page 0) is drawn in a different colour from the others.
    QCOMPARE(Window().Navigation()->item(0)->foreground().color().rgba(), 0xFE3DCB7Eu);
    QCOMPARE(Window().Navigation()->item(1)->foreground().color().rgba(), 0xFF000000u);
  }

  // Only docking and selection matching have seams here, so drag-input and post-action clicks
  // change members but add no entry; two matching clicks give "match on" then "match off". Turning
  // post-action off hides the application list.
  void switchesSetTheirMemberAndTellTheBehaviour() {
    SettingsSeams seams;
    seams.dockingSwitched = [this](bool on) { seamCalls_.push_back(on ? "dock on" : "dock off"); };
    seams.selectionMatchingSwitched = [this](bool on) {
      seamCalls_.push_back(on ? "match on" : "match off");
    };
    Open(seams);
    Window().SwitchOf(SetingWindow::kDocking)->click();
    QVERIFY(switches_.docking);
    QVERIFY(Window().DockingList()->isVisibleTo(&Window()));
    Window().SwitchOf(SetingWindow::kSelectionMatching)->click();
    Window().SwitchOf(SetingWindow::kSelectionMatching)->click();
    Window().SwitchOf(SetingWindow::kDragInput)->click();
    QVERIFY(!switches_.dragInput);
    Window().SwitchOf(SetingWindow::kPostAction)->click();
    QVERIFY(!switches_.postAction);
    QVERIFY(!Window().ApplicationList()->isVisibleTo(&Window()));
    QCOMPARE(seamCalls_, (std::vector<std::string>{"dock on", "match on", "match off"}));
  }

  // Entering a switch shows a hint toast whose kind and text depend on the switch; leaving closes
  // it, counted once by ToastsClosed.
  void switchHintsFollowTheSwitchState() {
    Open();
    SwitchButton* matching = Window().SwitchOf(SetingWindow::kSelectionMatching);
    test::Enter(matching, QPoint(5, 5));
    QCOMPARE(shell_->Toasts().back().kind, std::string("成功"));
    QVERIFY(QString::fromStdString(shell_->Toasts().back().text).endsWith("仅支持应用列表中的APP"));
    test::Leave(matching);
    QCOMPARE(shell_->ToastsClosed(), 1);
    test::Enter(Window().SwitchOf(SetingWindow::kDragInput), QPoint(5, 5));
    QCOMPARE(shell_->Toasts().back().kind, std::string("警告"));
    QCOMPARE(shell_->Toasts().back().text, std::string("拖拽输入已开启\r\n关闭后将不能拖拽输入"));
  }

  // close() returns false and the window stays while no docking row is checked. Clicking row 1
  // stores follow "true" for QQ, so the rule passes; the window then disappears only after events
  // run, hence the polling check.
  void dockingOnWithNoApplicationMarkedRefusesToClose() {
    SettingsSeams seams;
    seams.mayClose = [this] { return DockingAllowsClose(); };
    Open(seams);
    Window().SwitchOf(SetingWindow::kDocking)->click();
    QVERIFY(!Window().close());
    QVERIFY(window_ && Window().isVisible());
    QCOMPARE(shell_->Toasts().back().kind, std::string("错误"));
    QCOMPARE(shell_->Toasts().back().text, std::string(kDockingRule));
    QVERIFY(switches_.docking);  // the refusal leaves every state as it was

    ClickRow(Window().DockingList(), 1);
    QVERIFY(Window().close());
    QTRY_VERIFY(!window_);  // deleted once closed
  }

  // The docking list drops ".exe" from the name. The first click stores "true" and shows the check
  // image; a second stores "false", not an empty string, and clears the image; row 1 keeps its
  // empty follow.
  void clickingADockingRowChecksItAndClickingAgainStoresFalse() {
    switches_.docking = true;
    Open();
    CardList* list = Window().DockingList();
    QCOMPARE(list->Count(), 2);
    QCOMPARE(list->ElementText(0, Lists::kDockName), QStringLiteral("WeChat"));
    QCOMPARE(StoredFollow(0), std::string());
    QVERIFY(list->ElementImage(0, Lists::kDockCheck).isNull());

    test::Move(list->viewport(), list->ItemRect(0).center());
    QCOMPARE(shell_->Toasts().back().text, std::string("点击，开启窗口吸附"));
    ClickRow(list, 0);
    QCOMPARE(StoredFollow(0), std::string("true"));
    QVERIFY(!list->ElementImage(0, Lists::kDockCheck).isNull());
    ClickRow(list, 0);
    QCOMPARE(StoredFollow(0), std::string("false"));
    QVERIFY(list->ElementImage(0, Lists::kDockCheck).isNull());
    QCOMPARE(StoredFollow(1), std::string());  // the other row is untouched
  }

  // The command column uses one colour for the unset descriptor (row 0) and another for a set key
  // descriptor (row 1).
  void applicationRowsShowUnsetInRedAndDescriptorsInGrey() {
    Open();
    CardList* list = Window().ApplicationList();
    QCOMPARE(list->Count(), 2);
    QCOMPARE(list->ElementText(0, Lists::kName), QStringLiteral("WeChat"));
    QCOMPARE(list->ElementText(0, Lists::kPath), QStringLiteral("/opt/wechat/WeChat.exe"));
    QCOMPARE(list->ElementText(0, Lists::kCmd), QStringLiteral("未设置"));
    QCOMPARE(list->ElementColour(0, Lists::kCmd).rgba(), 0xFFF56C6Cu);
    QCOMPARE(list->ElementColour(1, Lists::kCmd).rgba(), 0xFF808080u);
  }

  // The list must be armed by a click on a row before keys are recorded into that row; QTRY waits
  // for arming to take effect.
  void keysPressedOnTheArmedApplicationListAreRecorded() {
    Open();
    Window().ShowPage(SetingWindow::kApplicationsPage);
    CardList* list = Window().ApplicationList();
    ClickRow(list, 0);
    QTRY_VERIFY(Window().ApplicationListArmed());

    struct Case {
      Qt::Key key;
      Qt::KeyboardModifiers modifiers;
      const char* stored;
      QRgb colour;
    };
    // Each key goes to row 0 in turn and must be stored and shown the same. Shift with '!' is
    // named by its unshifted key "1键"; Backspace resets to "未设置" and its unset colour.
    const Case cases[] = {
        {Qt::Key_Return, Qt::NoModifier, "回车键", 0xFF808080u},
        {Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier, "Ctrl键 + Shift键 + A键", 0xFF808080u},
        {Qt::Key_Exclam, Qt::ShiftModifier, "Shift键 + 1键", 0xFF808080u},
        {Qt::Key_Backspace, Qt::NoModifier, "未设置", 0xFFF56C6Cu},
    };
    for (const Case& c : cases) {
      QTest::keyClick(list, c.key, c.modifiers);
      QCOMPARE(StoredCmd(0), std::string(c.stored));
      QCOMPARE(list->ElementText(0, Lists::kCmd), QString::fromUtf8(c.stored));
      QCOMPARE(list->ElementColour(0, Lists::kCmd).rgba(), c.colour);
    }
    // A key without a name keeps what is stored and shown.
    QTest::keyClick(list, Qt::Key_F20);
    // F20 has no name, so row 0 keeps "未设置" left by Backspace; row 1 and the toast list are
    // untouched by the whole capture.
    QCOMPARE(StoredCmd(0), std::string("未设置"));
    QCOMPARE(list->ElementText(0, Lists::kCmd), QStringLiteral("未设置"));
    QCOMPARE(StoredCmd(1), std::string("Ctrl键 + 回车键"));
    QVERIFY(shell_->Toasts().empty());
  }

  // Walks the window by keyboard only. Down in the navigation switches to page 1; Tab reaches the
  // post-action switch, where Space toggles it off then on; Tab then reaches the application list.
  void theKeyboardWorksTheWholeWindowAndEscapeEndsACapture() {
    Open();
    const auto focused = [] { return QApplication::focusWidget(); };
    const auto press = [&](int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
      QTest::keyClick(focused(), Qt::Key(key), modifiers);
    };
    // Named for screen readers; no tab headers anywhere, hidden or not.
    QCOMPARE(Window().SwitchOf(SetingWindow::kPostAction)->accessibleName(),
             QStringLiteral("后置操作"));
    // No QTabBar may exist at all, since pages are switched only through the navigation list.
    QVERIFY(Window().findChildren<QTabBar*>().isEmpty());

    Window().Navigation()->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Down);
    QCOMPARE(Window().CurrentPage(), int(SetingWindow::kApplicationsPage));
    QCOMPARE(Window().Pages()->currentIndex(), 1);
    press(Qt::Key_Tab);
    QCOMPARE(focused(), Window().SwitchOf(SetingWindow::kPostAction));
    press(Qt::Key_Space);
    QVERIFY(!switches_.postAction);
    press(Qt::Key_Space);
    QVERIFY(switches_.postAction);

    // Reached by Tab the list only moves between rows; Enter starts the capture.
    press(Qt::Key_Tab);
    CardList* list = Window().ApplicationList();
    QCOMPARE(focused(), list);
    QVERIFY(!Window().ApplicationListArmed());
    // Down only moves the selection to row 1; nothing is recorded until Return arms the list.
    press(Qt::Key_Down);
    QCOMPARE(list->Selected(), 1);
    QCOMPARE(StoredCmd(1), std::string("Ctrl键 + 回车键"));
    press(Qt::Key_Return);
    QVERIFY(Window().ApplicationListArmed());
    // Escape cancels the capture: nothing recorded, the keys move between rows again.
    press(Qt::Key_Escape);
    QVERIFY(!Window().ApplicationListArmed());
    QVERIFY(Window().isVisible());
    QCOMPARE(StoredCmd(1), std::string("Ctrl键 + 回车键"));
    press(Qt::Key_Space);
    press(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(StoredCmd(1), std::string("Ctrl键 + Shift键 + S键"));
    QCOMPARE(list->ElementText(1, Lists::kCmd), QStringLiteral("Ctrl键 + Shift键 + S键"));
    // This Escape ends the capture and keeps the recorded descriptor; row 0 was never touched and
    // no toast appeared.
    press(Qt::Key_Escape);
    QCOMPARE(StoredCmd(1), std::string("Ctrl键 + Shift键 + S键"));
    QCOMPARE(StoredCmd(0), std::string("未设置"));
    QVERIFY(shell_->Toasts().empty());
    // Escape outside a capture closes the window.
    press(Qt::Key_Escape);
    QTRY_VERIFY(!window_);
  }

  // The offset (290, 15) from the row's top-left is taken as the profile column. The popup appears
  // asynchronously, so QTRY polls activePopupWidget.
  void thePasteProfileOfAnApplicationIsChosenFromAMenuAndStored() {
    Open();
    Window().ShowPage(SetingWindow::kApplicationsPage);
    CardList* list = Window().ApplicationList();
    QCOMPARE(list->ElementText(0, Lists::kProfile), QStringLiteral("自动"));
    // A press on the profile column opens the menu of profiles.
    test::Click(list->viewport(), list->ItemRect(0).topLeft() + QPoint(290, 15));
    QMenu* menu = nullptr;
    QTRY_VERIFY((menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr);
    QStringList captions;
    QAction* mail = nullptr;
    for (QAction* action : menu->actions()) {
      captions << action->text();
      if (action->text() == QStringLiteral("邮件")) mail = action;
    }
    // Menu captions in order; choosing "邮件" stores the profile key "mail" for row 0 only, row 1
    // keeping the empty profile.
    QCOMPARE(captions, (QStringList{"自动", "浏览器", "GTK聊天", "邮件", "纯文本"}));
    mail->trigger();
    menu->close();
    QCOMPARE(store_->TargetApps().at(0).profile, std::string("mail"));
    QCOMPARE(list->ElementText(0, Lists::kProfile), QStringLiteral("邮件"));
    QCOMPARE(store_->TargetApps().at(1).profile, std::string());
  }

  // On page 1 with post-action on but no row armed, a key only raises an error toast and stores
  // nothing.
  void keysWithTheListDisarmedOnlyRemindTheAgent() {
    Open();
    Window().ShowPage(SetingWindow::kApplicationsPage);
    QVERIFY(!Window().ApplicationListArmed());
    QTest::keyClick(&Window(), Qt::Key_Return);
    QCOMPARE(shell_->Toasts().back().kind, std::string("错误"));
    QCOMPARE(shell_->Toasts().back().text, std::string("点击选择的应用，再按键盘设置"));
    QCOMPARE(StoredCmd(0), std::string("未设置"));

    // Elsewhere than page 1, or with post-action off, a key does nothing at all.
    const std::size_t before = shell_->Toasts().size();
    Window().ShowPage(SetingWindow::kSwitchesPage);
    QTest::keyClick(&Window(), Qt::Key_Return);
    Window().ShowPage(SetingWindow::kApplicationsPage);
    switches_.postAction = false;
    QTest::keyClick(&Window(), Qt::Key_Return);
    QCOMPARE(shell_->Toasts().size(), before);
  }

  // The delete button shows only while the pointer is over its row; (344, 16) from the row's
  // top-left is taken as that button. Hovering it gives a hint toast.
  void deletingAnApplicationRemovesItEverywhereAtOnce() {
    switches_.docking = true;
    Open();
    CardList* list = Window().ApplicationList();
    QVERIFY(!list->ElementVisible(0, Lists::kDelete));
    test::Move(list->viewport(), list->ItemRect(0).center());
    QVERIFY(list->ElementVisible(0, Lists::kDelete));
    const QPoint button = list->ItemRect(0).topLeft() + QPoint(344, 16);
    test::Move(list->viewport(), button);
    QCOMPARE(shell_->Toasts().back().text, std::string("删除应用记录"));
    // One click removes WeChat from the store and from both lists at once, with no question asked
    // through the shell.
    test::Click(list->viewport(), button);
    QCOMPARE(store_->TargetApps().size(), std::size_t(1));
    QCOMPARE(store_->TargetApps()[0].name, std::string("QQ.exe"));
    QCOMPARE(list->Count(), 1);
    QCOMPARE(Window().DockingList()->Count(), 1);
    QCOMPARE(list->ElementText(0, Lists::kName), QStringLiteral("QQ"));
    QVERIFY(shell_->Messages().empty());  // no question asked
  }

  // Suspension is asked for only when selection matching is on at opening. Turning it off while
  // open means no "resume" on deletion, so the log stays {"suspend"}.
  void selectionMatchingIsSuspendedWhileOpen() {
    SettingsSeams seams;
    seams.suspendSelectionMatching = [this] { seamCalls_.push_back("suspend"); };
    seams.resumeSelectionMatching = [this] { seamCalls_.push_back("resume"); };
    Open(seams);
    delete window_.data();
    QVERIFY(seamCalls_.empty());  // off: nothing to suspend

    switches_.selectionMatching = true;
    Open(seams);
    QCOMPARE(seamCalls_, (std::vector<std::string>{"suspend"}));
    Window().SwitchOf(SetingWindow::kSelectionMatching)->click();  // turned off meanwhile
    delete window_.data();
    QCOMPARE(seamCalls_, (std::vector<std::string>{"suspend"}));
  }

  void theVersionPageTellsWaylandWhatReachesItsApplications() {
    // A data path with 300 'x' characters, longer than the page can show.
    parts_->waylandSession = true;
    parts_->dataFile = QStringLiteral("/home/agent/") + QString(300, QLatin1Char('x')) +
                       QStringLiteral("/velquo/data");
    Open();
    QLabel* note = Window().About()->WaylandNote();
    QVERIFY(note);
    QVERIFY(note->text().contains(QStringLiteral("XWayland")));
    // A long path is cut to the page, the whole one kept in the tip.
    QLabel* file = Window().About()->DataFile();
    // The shown text keeps the path's end and fits the label's width; the tooltip keeps the whole
    // path.
    QVERIFY(file->text().endsWith(QStringLiteral("/velquo/data")));
    QVERIFY(file->fontMetrics().horizontalAdvance(file->text()) <= file->width());
    QCOMPARE(file->toolTip(), parts_->dataFile);
  }

  // The switch's state is whether the entry file exists: clicking writes it, reopening shows it
  // checked, clicking again removes it.
  void theAutostartSwitchWritesAndRemovesTheEntry() {
    QTemporaryDir config;
    parts_->autostartEntry = config.filePath("autostart/velquo.desktop").toStdString();
    parts_->program = "/usr/bin/velquo";
    QFile::remove(QString::fromStdString(parts_->autostartEntry.string()));
    Open();
    SwitchButton* autostart = Window().AutostartSwitch();
    QVERIFY(autostart && !autostart->isChecked());
    autostart->click();
    QVERIFY(autostart->isChecked());
    QVERIFY(std::filesystem::exists(parts_->autostartEntry));
    delete window_.data();
    Open();  // the state is the entry's presence
    QVERIFY(Window().AutostartSwitch()->isChecked());
    Window().AutostartSwitch()->click();
    QVERIFY(!std::filesystem::exists(parts_->autostartEntry));

    // A folder that cannot be made: told, and the switch stays off.
    delete window_.data();
    // A plain file named "blocked" makes creating a folder under that name fail, so the write
    // fails with an error toast and the switch stays off.
    QFile blocker(config.filePath("blocked"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    parts_->autostartEntry = config.filePath("blocked/autostart/velquo.desktop").toStdString();
    Open();
    Window().AutostartSwitch()->click();
    QVERIFY(!Window().AutostartSwitch()->isChecked());
    QCOMPARE(shell_->Toasts().back().kind, std::string("错误"));
    QVERIFY(shell_->Toasts().back().text.starts_with("开机启动设置失败："));
  }

  // The pick seam keeps its completion callback in `ended` and reports success. Calling it ends
  // picking; the list reload lands later, hence QTRY for 3 rows.
  void addPicksAnApplicationAndEscapeCancelsWithoutRecordingAKey() {
    std::function<void()> ended;
    SettingsSeams seams;
    seams.pickApplication = [&](std::function<void()> done) {
      seamCalls_.push_back("pick");
      ended = std::move(done);
      return true;
    };
    seams.cancelPick = [this] { seamCalls_.push_back("cancel"); };
    Open(seams);
    Window().ShowPage(SetingWindow::kApplicationsPage);
    QPushButton* add = Window().AddApplicationButton();
    QVERIFY(add && add->isVisible());
    add->click();
    QVERIFY(Window().Picking());
    // The picked application lands in the store; the lists follow once the pick ends.
    store_->AddTargetApp("chat-client", "/opt/chat/chat-client", "未设置");
    ended();
    QVERIFY(!Window().Picking());
    QTRY_COMPARE(Window().ApplicationList()->Count(), 3);

    // With row 0 armed, a pick started and then Escape cancels the pick ("cancel") and is not
    // recorded as row 0's key. Deleting the window during a third pick cancels it too, giving the
    // five-entry sequence.
    ClickRow(Window().ApplicationList(), 0);
    add->click();
    QTest::keyClick(Window().ApplicationList(), Qt::Key_Escape);
    QVERIFY(!Window().Picking());
    QCOMPARE(StoredCmd(0), std::string("未设置"));  // Escape was not taken as its key
    add->click();
    delete window_.data();  // closing ends a pick as well
    QCOMPARE(seamCalls_, (std::vector<std::string>{"pick", "pick", "cancel", "pick", "cancel"}));
  }

  // Besides the version text and data path, this expects exactly one "check" entry by the time
  // page 3 is shown via a navigation click.
  void theVersionPageNamesTheProgramAndChecksForUpdates() {
    SettingsSeams seams;
    seams.startUpdateCheck = [this] { seamCalls_.push_back("check"); };
    Open(seams);
    QCOMPARE(Window().About()->Title()->text(), QStringLiteral("Velquo 快捷回复"));
    QCOMPARE(Window().About()->Version()->text(), QStringLiteral("版本 1.0.0.1"));
    QVERIFY(Window().About()->DataFile()->text().startsWith(QStringLiteral("数据文件：")));
    QCOMPARE(Window().About()->DataFile()->toolTip(), parts_->dataFile);
    QVERIFY(!Window().About()->WaylandNote());
    test::Click(Window().Navigation()->viewport(),
                Window().Navigation()->visualItemRect(Window().Navigation()->item(3)).center());
    QCOMPARE(Window().CurrentPage(), 3);
    QCOMPARE(Window().Pages()->currentIndex(), 3);
    // After the click, item 3 takes the current-item colour and item 0 loses it.
    QCOMPARE(Window().Navigation()->item(0)->foreground().color().rgba(), 0xFF000000u);
    QCOMPARE(Window().Navigation()->item(3)->foreground().color().rgba(), 0xFE3DCB7Eu);
    QCOMPARE(seamCalls_, (std::vector<std::string>{"check"}));
  }

  // The workbook engine is linked in, so the download bar stays hidden and no toast appears. The
  // snapshot reaches 17 rows, the seeded library.
  void theDataPageExportsAndImportsOffTheUiThread() {
    Open();
    Window().ShowPage(SetingWindow::kDataPage);
    DataPage* page = Window().Data();
    // The engine is linked in: nothing to download, no notice.
    QVERIFY(!page->Bar()->isVisibleTo(page));
    QVERIFY(shell_->Toasts().empty());
    QTRY_COMPARE(snapshot_.Rows()->size(), std::size_t(17));

    // Export writes the file the shell answers. While it runs the page is busy and import is
    // disabled; `finished` is awaited for up to 20 seconds, and the workbook read back has 17
    // rows.
    const std::string file = dataDir_.filePath("library.xlsx").toStdString();
    shell_->AnswerFile(file);
    QSignalSpy finished(page, &DataPage::finished);
    page->ExportButton()->click();
    QVERIFY(page->Busy());
    QVERIFY(!page->ImportButton()->isEnabled());
    QVERIFY(finished.wait(20000));
    QVERIFY(!page->Busy());
    QCOMPARE(shell_->Toasts().back().text, "数据已导出 " + file);
    WorkbookRows rows;
    std::string error;
    QVERIFY(ReadPhraseWorkbook(file, &rows, &error));
    QCOMPARE(rows.rows.size(), std::size_t(17));

    // Imported back as new data: every phrase twice, and the main window told to reload.
    int refreshed = 0;
    // Importing the same file with message answer 1 adds it as new data: 17 + 17 = 34 phrases, one
    // main-window refresh, the snapshot also at 34, and the busy bar shown once.
    parts_->seams.refreshMainWindow = [&] { ++refreshed; };
    ShowCounter busy(page->Bar());
    shell_->AnswerFile(file);
    shell_->AnswerMessage(1);
    page->ImportButton()->click();
    QVERIFY(finished.wait(20000));
    QCOMPARE(shell_->Toasts().back().text, std::string("数据导入成功"));
    QCOMPARE(store_->ExportPhrases().size(), std::size_t(34));
    QTRY_COMPARE(refreshed, 1);
    QCOMPARE(snapshot_.Rows()->size(), std::size_t(34));
    QCOMPARE(busy.shows, 1);

    // Escape or the close button on "数据导入方式": no import, and no busy bar ever showed.
    busy.shows = 0;
    // Answer -1 stands for dismissing the "数据导入方式" question: the store stays at 34, the bar never
    // shows and no further refresh happens.
    shell_->AnswerFile(file);
    shell_->AnswerMessage(-1);
    page->ImportButton()->click();
    QVERIFY(finished.wait(20000));
    QCOMPARE(shell_->Messages().back().title, std::string("数据导入方式"));
    QCOMPARE(store_->ExportPhrases().size(), std::size_t(34));
    QCOMPARE(busy.shows, 0);
    QCOMPARE(refreshed, 1);

    // Cancelling the dialog ends the flow with nothing done.
    page->ExportButton()->click();
    QVERIFY(finished.wait(20000));
    QCOMPARE(shell_->Toasts().back().text, std::string("数据导入成功"));
  }

  void theDataPageListsTheMostAndTheUnusedPhrasesAfreshEachTimeItShows() {
    // Maps titles to ids from the seeded library so uses can be recorded by title.
    std::map<std::string, int> ids;
    for (const Phrase& phrase : store_->ExportPhrases()) ids[phrase.title] = phrase.id;
    const std::int64_t today = KeyboardSearch::Today();
    // Uses at today and today - 28 fall inside the thirty days; the one at today - 31 does not, so
    // "催付" still counts as unused.
    QVERIFY(RecordUses(*store_, {
                                    {ids["快递 物流"], today, 3},
                                    {ids["划词匹配是什么"], today, 3},
                                    {ids["软件有什么用？"], today - 28, 1},
                                    {ids["催付"], today - 31, 4},  // before the thirty days
                                }));
    Open();
    Window().ShowPage(SetingWindow::kDataPage);
    DataPage* page = Window().Data();
    QTreeWidget* list = page->UseList();
    QTRY_COMPARE(list->topLevelItemCount(), 2);
    QCOMPARE(list->topLevelItem(0)->text(0), QStringLiteral("最常用（30天）"));
    QCOMPARE(list->topLevelItem(1)->text(0), QStringLiteral("30天未使用"));
    // Column 0 holds titles, column 1 their categories and column 2 use counts, most-used group
    // first. The unused group has 14 titles: 17 seeded minus the 3 used.
    QCOMPARE(UseColumn(0).front(), QStringLiteral("划词匹配是什么|快递 物流|软件有什么用？"));
    QCOMPARE(UseColumn(1).front(), QStringLiteral("使用教程|话术示例|使用教程"));
    QCOMPARE(UseColumn(2).front(), QStringLiteral("3|3|1"));
    const QStringList unused = UseColumn(0).back().split('|');
    QCOMPARE(unused.size(), 14);
    QVERIFY(unused.contains(QStringLiteral("催付")));
    QVERIFY(!unused.contains(QStringLiteral("软件有什么用？")));
    QVERIFY(list->isVisibleTo(page));
    QVERIFY(!page->UseFailure()->isVisibleTo(page));
    // Fits the page: its lowest row is reached by scrolling, not cut off by the window.
    QVERIFY(page->rect().contains(list->geometry()));

    // Shown again, the page reads the uses again.
    QVERIFY(RecordUses(*store_, {{ids["软件有什么用？"], today, 4}}));
    Window().ShowPage(SetingWindow::kSwitchesPage);
    Window().ShowPage(SetingWindow::kDataPage);
    QTRY_COMPARE(UseColumn(0).front(), QStringLiteral("软件有什么用？|划词匹配是什么|快递 物流"));
    QCOMPARE(UseColumn(2).front(), QStringLiteral("5|3|3"));

    // A library that cannot be read says so in the lists' place, never as empty lists.
    QVERIFY(store_->WithConnection(
        [](SqlRunner& sql) { return sql.Exec("ALTER TABLE huashu RENAME TO gone"); }, false));
    Window().ShowPage(SetingWindow::kDataPage);
    QTRY_VERIFY(page->UseFailure()->isVisibleTo(page));
    QVERIFY(!list->isVisibleTo(page));
    QVERIFY(page->UseFailure()->text().startsWith(QStringLiteral("使用统计读取失败：")));
    QVERIFY(page->UseFailure()->text().contains(QStringLiteral("huashu")));
  }

  // The launcher keeps one window and reports its native id while it is open.
  void openingOnTheApplicationPageShowsTheNewApplication() {
    SettingsLauncher launcher(*parts_);
    launcher.Open();
    SetingWindow* first = launcher.Window();
    QVERIFY(first && first->isVisible());
    QCOMPARE(first->CurrentPage(), 0);
    QCOMPARE(launcher.OpenWindowId(), static_cast<WindowId>(first->winId()));

    store_->AddTargetApp("fake_chat.exe", "/usr/bin/fake_chat.exe", "未设置");
    store_->LoadTargetApps();
    // Opening on the applications page reuses the same window, switches it to page 1 and shows the
    // application added just before as row 2, in the unset colour.
    launcher.OpenOnApplications();
    QCOMPARE(launcher.Window(), first);  // one window only
    QCOMPARE(first->CurrentPage(), 1);
    QCOMPARE(first->Pages()->currentIndex(), 1);
    QCOMPARE(first->Navigation()->item(1)->foreground().color().rgba(), 0xFE3DCB7Eu);
    QCOMPARE(first->Navigation()->item(0)->foreground().color().rgba(), 0xFF000000u);
    CardList* list = first->ApplicationList();
    QCOMPARE(list->ElementText(2, Lists::kName), QStringLiteral("fake_chat"));
    QCOMPARE(list->ElementColour(2, Lists::kCmd).rgba(), 0xFFF56C6Cu);

    // Once the window closes and is deleted, the launcher holds no window and its id returns to 0.
    first->close();
    QTRY_VERIFY(!launcher.Window());
    QCOMPARE(launcher.OpenWindowId(), WindowId{0});
  }
};

}  // namespace velquo

QTEST_MAIN(velquo::SettingsWindowTest)
#include "settings_window_test.moc"
