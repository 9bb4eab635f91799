// The floating window and the tray menu on the offscreen platform: what hiding the main window
// leaves on screen, and how the menu's items change it.
#include <QAction>
#include <QtTest>

#include "platform/fake/fake_shell.h"
#include "ui/floating_window/floating_controls.h"
#include "ui/floating_window/suspension_window.h"
#include "ui/floating_window/tray_icon.h"
#include "ui/toolkit/popup_menu.h"
#include "ui/toolkit/skin.h"
#include "ui_events.h"

namespace velquo {

// init() builds a fresh main window, fake shell and controls for each test; the seams only record
// their calls in calls_, so the exit path can be checked in order.
class FloatingWindowTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<QWidget> main_;
  std::unique_ptr<FakeShell> shell_;
  std::unique_ptr<FloatingControls> controls_;
  std::vector<std::string> calls_;

  // Returns nullptr when no tray item's text matches; the item's text changes with state, so the
  // tests look items up by their current text.
  QAction* Item(const QString& text) {
    for (QAction* action : controls_->Tray()->Menu()->actions()) {
      if (action->text() == text) return action;
    }
    return nullptr;
  }

 private slots:
  void initTestCase() { skin::Apply(*qApp); }

  void init() {
    main_ = std::make_unique<QWidget>();
    main_->show();
    shell_ = std::make_unique<FakeShell>();
    calls_.clear();
    FloatingSeams seams;
    seams.openSettings = [this] { calls_.push_back("settings"); };
    seams.removeHooks = [this] { calls_.push_back("hooks removed"); };
    // The exit code is recorded with the call so that the test can check for exit 0.
    seams.exitProgram = [this](int code) { calls_.push_back("exit " + std::to_string(code)); };
    controls_ = std::make_unique<FloatingControls>(main_.get(), *shell_, seams);
  }

  // The controls go first, while the main window they were built on still exists.
  void cleanup() {
    controls_.reset();
    main_.reset();
  }

  void theTrayIsThereFromTheStartAndTheFirstHideShowsTheFloatingWindowBesideThePointer() {
    // The floating window does not exist until the main window is first hidden, but the tray is
    // there from the start.
    QVERIFY(!controls_->Floating());
    QVERIFY(controls_->Tray() && controls_->Tray()->Visible());
    QCursor::setPos(400, 300);
    controls_->HideMainWindow();
    QVERIFY(!main_->isVisible());
    SuspensionWindow* floating = controls_->Floating();
    QVERIFY(floating && floating->isVisible());
    QCOMPARE(floating->objectName(), QStringLiteral("SuspensionWindow"));
    QCOMPARE(floating->size(), QSize(50, 50));
    // Shaped to its disc: no corners left to show black without a compositor.
    QVERIFY(floating->mask().contains(QPoint(25, 25)));
    // Both points lie more than 25 pixels from the centre (25, 25), for example (1, 1) at about
    // 34, so they fall outside the 50-pixel disc.
    QVERIFY(!floating->mask().contains(QPoint(1, 1)));
    QVERIFY(!floating->mask().contains(QPoint(48, 48)));
    // The first place is the pointer offset by 35 up and left: (400, 300) gives (365, 265).
    QCOMPARE(SuspensionWindow::FirstPlace(QPoint(400, 300)), QPoint(365, 265));
    QCOMPARE(floating->Remembered(), SuspensionWindow::FirstPlace(QCursor::pos()));
    QCOMPARE(QString::fromUtf8(TrayIcon::kTip), QStringLiteral("Velquo"));
    QStringList items;
    for (QAction* action : controls_->Tray()->Menu()->actions()) items << action->text();
    // The empty text is the separator.
    QCOMPARE(items, (QStringList{"显示主界面", "打开设置", "隐藏悬浮", "", "退出程序"}));
  }

  void doubleClickBringsTheMainWindowBackAndTheNextHideUsesTheLastPlace() {
    controls_->HideMainWindow();
    SuspensionWindow* floating = controls_->Floating();
    // Moving the window updates the place it remembers.
    floating->move(600, 500);
    QCOMPARE(floating->Remembered(), QPoint(600, 500));
    emit floating->doubleClicked();
    QVERIFY(main_->isVisible());
    QVERIFY(!floating->isVisible());
    // The pointer goes far away so the second hide shows that the remembered place wins over the
    // pointer.
    QCursor::setPos(50, 50);
    controls_->HideMainWindow();
    QVERIFY(floating->isVisible());
    QCOMPARE(floating->pos(), QPoint(600, 500));
    // Entering the floating window shows a hint about the double-click.
    test::Enter(floating, QPoint(10, 10));
    QCOMPARE(shell_->Toasts().back().text, std::string("双击打开主界面"));
  }

  void aPressThatHasNotTravelledMovesNothingSoADoubleClickStaysADoubleClick() {
    controls_->HideMainWindow();
    SuspensionWindow* floating = controls_->Floating();
    floating->move(600, 500);
    const QPoint grip(25, 25);

    // A double-click with a little jitter, short of the drag distance: nothing moves (the
    // window manager is not asked to), and it brings the main window back.
    test::Send(floating, QEvent::MouseButtonPress, grip, Qt::LeftButton);
    // One pixel short of the drag distance, so the press must not become a move.
    test::Move(floating, grip + QPoint(QApplication::startDragDistance() - 1, 0));
    test::Send(floating, QEvent::MouseButtonRelease, grip, Qt::LeftButton);
    // Press, release, double-click and release is the sequence a real double-click delivers.
    test::Send(floating, QEvent::MouseButtonDblClick, grip, Qt::LeftButton);
    test::Send(floating, QEvent::MouseButtonRelease, grip, Qt::LeftButton);
    QCOMPARE(floating->pos(), QPoint(600, 500));
    QVERIFY(main_->isVisible());
    QVERIFY(!floating->isVisible());
  }

  void hidingTheFloatingWindowRenamesTheItemAndKeepsItHidden() {
    controls_->HideMainWindow();
    QAction* item = Item(QStringLiteral("隐藏悬浮"));
    QVERIFY(item);
    // The first text lacks the final 窗; after a round trip it reads 隐藏悬浮窗.
    item->trigger();
    QCOMPARE(item->text(), QStringLiteral("显示悬浮窗"));
    QVERIFY(!controls_->Floating()->isVisible());
    Item(QStringLiteral("显示主界面"))->trigger();
    QVERIFY(main_->isVisible());
    controls_->HideMainWindow();
    QVERIFY(!main_->isVisible());
    QVERIFY(!controls_->Floating()->isVisible());  // only the tray icon is left

    // The same QAction is renamed rather than replaced, so the pointer stays valid.
    item->trigger();
    QCOMPARE(item->text(), QStringLiteral("隐藏悬浮窗"));
    QVERIFY(controls_->Floating()->isVisible());
  }

  void hidingTheFloatingWindowBeforeTheFirstHideHoldsForIt() {
    // Chosen before the floating window exists; the choice holds when the first hide creates it.
    Item(QStringLiteral("隐藏悬浮"))->trigger();
    QVERIFY(Item(QStringLiteral("显示悬浮窗")));
    controls_->HideMainWindow();
    QVERIFY(!main_->isVisible());
    QVERIFY(controls_->Floating() && !controls_->Floating()->isVisible());
    Item(QStringLiteral("显示悬浮窗"))->trigger();
    QVERIFY(controls_->Floating()->isVisible());
    QVERIFY(Item(QStringLiteral("隐藏悬浮窗")));
  }

  void menuItemsAndTrayClicks() {
    controls_->HideMainWindow();
    emit controls_->Tray()->clicked();
    QVERIFY(main_->isVisible());
    QVERIFY(controls_->Floating()->isVisible());    // a tray click leaves it as it is
    // The item toggles the main window: while it is shown, triggering hides it.
    Item(QStringLiteral("显示主界面"))->trigger();  // shown: it hides
    QVERIFY(!main_->isVisible());
    Item(QStringLiteral("打开设置"))->trigger();
    Item(QStringLiteral("退出程序"))->trigger();
    // Exiting removes the hooks first, then exits with code 0.
    QCOMPARE(calls_, (std::vector<std::string>{"settings", "hooks removed", "exit 0"}));
  }
};

}  // namespace velquo

QTEST_MAIN(velquo::FloatingWindowTest)
#include "floating_window_test.moc"
