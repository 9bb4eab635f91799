/*
 * Tests the search result window. ShowResults takes a shared set of keyword and matches plus a
 * screen point. It lays the matches out as cards in a CardList under a FrameBar titled with the
 * keyword and count, then sizes and places itself from the row count and the screen edges. Keys,
 * clicks and hover on the list act through the callback given at construction and through a
 * FakeShell that records toasts. delivered_ is shared by all tests, so the tests that check it
 * clear it first.
 */
#include "ui/match_window/match_window.h"

#include <QtTest>

#include "platform/fake/fake_shell.h"
#include "ui/toolkit/card_list.h"
#include "ui/toolkit/frame_bar.h"
#include "ui/toolkit/skin.h"
#include "ui_events.h"

namespace velquo {

namespace {

// Builds a result set as a shared pointer to const, the form ShowResults takes, moving keyword and
// matches in.
std::shared_ptr<const MatchResultSet> Results(std::string keyword,
                                              std::vector<MatchEntry> matches) {
  auto set = std::make_shared<MatchResultSet>();
  set->keyword = std::move(keyword);
  set->matches = std::move(matches);
  return set;
}

}  // namespace

class MatchWindowTest : public QObject {
  Q_OBJECT

 private:
  FakeShell shell_;
  std::vector<MatchEntry> delivered_;

  // Each window gets the test's FakeShell, no parent and the standard palette, and its delivery
  // callback appends to delivered_.
  std::unique_ptr<MatchWindow> NewWindow() {
    return std::make_unique<MatchWindow>(shell_, nullptr, Palette::Standard(),
                                         [this](const MatchEntry& e) { delivered_.push_back(e); });
  }

 private slots:
  // Applies the skin to the application once, before any test creates a widget.
  void initTestCase() { skin::Apply(*qApp); }

  void showsTheSetAsCardsAtThePointWithKeywordAndCountInTheTitle() {
    auto window = NewWindow();
    window->ShowResults(
        Results("退货", {{"标题一", "内容一", ""},
                         {"标题二", "内容二", "[file=/a/x.png]\r\n[file=/b/y.txt]\r\n"},
                         {"标题三", "退货[微笑]", ""}}),
        QPoint(20, 30));
    QCOMPARE(window->objectName(), QStringLiteral("SoWindow"));
    QCOMPARE(window->pos(), QPoint(20, 30));
    QCOMPARE(window->Frame()->Title(), QStringLiteral("退货 匹配结果3条"));
    CardList* list = window->List();
    QCOMPARE(list->objectName(), QStringLiteral("搜索结果"));
    QCOMPARE(list->Count(), 3);
    QCOMPARE(list->Selected(), 0);
    QCOMPARE(list->ElementText(1, 0), QStringLiteral("标题二"));
    QCOMPARE(list->ElementText(2, 1), QStringLiteral("退货[微笑]"));
    // The fourth element counts the "[file=...]" lines in the entry's third field: two lines give
    // "2", and an empty field gives an empty string, as row 0 shows.
    QCOMPARE(list->ElementText(1, 3), QStringLiteral("2"));
    QCOMPARE(list->ElementText(0, 3), QString());
  }

  void theWindowIsAsTallAsItsRowsUpToItsFullHeight_data() {
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("listHeight");
    // Cards of 60 with 6 between and a margin of 2 above and below.
    QTest::newRow("one") << 1 << 64;
    // From the comment above, two rows take 2 + 60 + 6 + 60 + 2 = 130, and five take 2 + 5*60 +
    // 4*6 + 2 = 328.
    QTest::newRow("two") << 2 << 130;
    QTest::newRow("five") << 5 << 328;
    // Six rows would need 2 + 360 + 30 + 2 = 394, so the list stops at 360 and scrolls.
    QTest::newRow("six: full height, scrolled") << 6 << 360;
    QTest::newRow("forty") << 40 << 360;
  }
  void theWindowIsAsTallAsItsRowsUpToItsFullHeight() {
    QFETCH(int, rows);
    QFETCH(int, listHeight);
    auto window = NewWindow();
    // A long set first: the next one shrinks the window again, scrolled to its top.
    window->ShowResults(Results("a", std::vector<MatchEntry>(40, {"t", "c", ""})), QPoint());
    // End scrolls the long list to its bottom, so the checks below prove the next set starts at
    // its top, with its first card 2 from the viewport edge.
    QTest::keyClick(window->List(), Qt::Key_End);
    window->ShowResults(Results("k", std::vector<MatchEntry>(rows, {"t", "c", ""})), QPoint());
    CardList* list = window->List();
    // The list sits 11 in from each side of the 320-wide window (11 + 298 + 11) and 46 down, and
    // the window adds 19 below it.
    QCOMPARE(list->geometry(), QRect(11, 46, 298, listHeight));
    QCOMPARE(window->size(), QSize(320, 46 + listHeight + 19));
    QCOMPARE(list->ItemRect(0).top(), 2);
    QVERIFY(list->ItemRect(std::min(rows, 5) - 1).bottom() < list->viewport()->height());
  }

  void theKeysChooseDeliverAndClose() {
    delivered_.clear();
    auto window = NewWindow();
    const std::vector<MatchEntry> entries = {{"一", "1", ""}, {"二", "2", ""}, {"三", "3", ""}};
    window->ShowResults(Results("k", entries), QPoint(100, 100));
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    CardList* list = window->List();
    QCOMPARE(QApplication::focusWidget(), list);
    // Three Downs from row 0 stop on row 2, the last, and Up then leaves row 1.
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down);  // stays on the last
    QTest::keyClick(list, Qt::Key_Up);
    QCOMPARE(list->Selected(), 1);
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(delivered_, std::vector<MatchEntry>{entries[1]});
    QVERIFY(window->isVisible());  // the delivery hides it
    // Escape hides the window without delivering anything more.
    QTest::keyClick(list, Qt::Key_Escape);
    QVERIFY(!window->isVisible());
    QCOMPARE(delivered_.size(), std::size_t{1});
  }

  void opensLeftOfOrAboveThePointerWhereItWouldNotFit() {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QPoint corner = screen.bottomRight() - QPoint(10, 10);
    // One card of 60 with its margins, the bar above and the margin below.
    constexpr int kOneRowHeight = 46 + 64 + 19;
    // Near the right edge the window moves left by its own width of 320. Near the corner it also
    // moves up by its height, 46 + 64 + 19 = 129.
    const struct {
      const char* name;
      QPoint at;
      QRect expected;
    } cases[] = {
        {"room", screen.topLeft() + QPoint(5, 5),
         QRect(screen.topLeft() + QPoint(5, 5), QSize(320, kOneRowHeight))},
        {"near the right edge", QPoint(corner.x(), screen.top() + 5),
         QRect(corner.x() - 320, screen.top() + 5, 320, kOneRowHeight)},
        {"near the bottom-right corner", corner,
         QRect(corner.x() - 320, corner.y() - kOneRowHeight, 320, kOneRowHeight)},
    };
    auto window = NewWindow();
    for (const auto& c : cases) {
      window->ShowResults(Results("k", {{"1", "1", ""}}), c.at);
      QVERIFY2(window->geometry() == c.expected, c.name);
      QVERIFY2(screen.contains(window->geometry()), c.name);
    }
  }

  void aShortWindowKeepsItsCardsScrollingInsideIt() {
    auto window = NewWindow();
    window->ShowResults(Results("k", {{"1", "1", ""}}), QPoint(0, 0));
    // At 300 high the list shrinks with the window to 300 - 46 - 19 = 235, and the cards scroll
    // inside it.
    window->resize(320, 300);
    QCOMPARE(window->List()->geometry(), QRect(11, 46, 298, 300 - 46 - 19));
  }

  void aSecondSearchRefreshesRowsTitleAndPlaceInPlace() {
    auto window = NewWindow();
    window->ShowResults(Results("a", {{"1", "1", ""}, {"2", "2", ""}}), QPoint(10, 10));
    // The same window takes the second set's rows, title and position instead of adding to the
    // first.
    window->ShowResults(Results("b", {{"3", "3", ""}}), QPoint(40, 50));
    QCOMPARE(window->List()->Count(), 1);
    QCOMPARE(window->Frame()->Title(), QStringLiteral("b 匹配结果1条"));
    QCOMPARE(window->pos(), QPoint(40, 50));
  }

  void aClickDeliversTheRowsPhraseAndHoverShowsItsSummary() {
    delivered_.clear();
    auto window = NewWindow();
    const MatchEntry second{"标题二", "内容二", "[file=/a/x.png]\r\n"};
    window->ShowResults(Results("k", {{"标题一", "内容一", ""}, second}), QPoint(0, 0));
    CardList* list = window->List();
    const QPoint onSecond = list->ItemRect(1).center();
    // Hovering the second card shows a toast through the shell, with size 300 and the entry's
    // second field in its text.
    test::Move(list->viewport(), onSecond);
    QVERIFY(!shell_.Toasts().empty());
    QCOMPARE(shell_.Toasts().back().size, 300);
    QVERIFY(QString::fromStdString(shell_.Toasts().back().text).contains("内容二"));

    // A click on the same point delivers that row's whole entry, third field included.
    test::Click(list->viewport(), onSecond);
    QCOMPARE(delivered_.size(), std::size_t{1});
    QCOMPARE(delivered_[0], second);
  }
};

}  // namespace velquo

QTEST_MAIN(velquo::MatchWindowTest)
#include "match_window_test.moc"
