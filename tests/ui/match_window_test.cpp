#include "ui/match_window/match_window.h"

#include <QtTest>

#include "platform/fake/fake_shell.h"
#include "ui/toolkit/card_list.h"
#include "ui/toolkit/frame_bar.h"
#include "ui/toolkit/skin.h"
#include "ui_events.h"

namespace velquo {

namespace {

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

  std::unique_ptr<MatchWindow> NewWindow() {
    return std::make_unique<MatchWindow>(shell_, nullptr, Palette::Standard(),
                                         [this](const MatchEntry& e) { delivered_.push_back(e); });
  }

 private slots:
  void initTestCase() { skin::Apply(*qApp); }

  void showsTheSetAsCardsAtThePointWithKeywordAndCountInTheTitle() {
    auto window = NewWindow();
    window->ShowResults(
        Results("退货", {{"标题一", "内容一", ""},
                         {"标题二", "内容二", "[file=/a/x.png]\r\n[file=/b/y.txt]\r\n"},
                         {"标题三", "退货[微笑]", ""}}),
        QPoint(20, 30));
    QCOMPARE(window->objectName(), QStringLiteral("SoWindow"));
    QCOMPARE(window->size(), QSize(320, 425));
    QCOMPARE(window->pos(), QPoint(20, 30));
    QCOMPARE(window->Frame()->Title(), QStringLiteral("退货 匹配结果3条"));
    CardList* list = window->List();
    QCOMPARE(list->objectName(), QStringLiteral("搜索结果"));
    QCOMPARE(list->geometry(), QRect(11, 46, 298, 360));
    QCOMPARE(list->Count(), 3);
    QCOMPARE(list->Selected(), 0);
    QCOMPARE(list->ElementText(1, 0), QStringLiteral("标题二"));
    QCOMPARE(list->ElementText(2, 1), QStringLiteral("退货[微笑]"));
    QCOMPARE(list->ElementText(1, 3), QStringLiteral("2"));
    QCOMPARE(list->ElementText(0, 3), QString());
  }

  void opensLeftOfOrAboveThePointerWhereItWouldNotFit() {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QPoint corner = screen.bottomRight() - QPoint(10, 10);
    const struct {
      const char* name;
      QPoint at;
      QRect expected;
    } cases[] = {
        {"room", screen.topLeft() + QPoint(5, 5),
         QRect(screen.topLeft() + QPoint(5, 5), QSize(320, 425))},
        {"near the right edge", QPoint(corner.x(), screen.top() + 5),
         QRect(corner.x() - 320, screen.top() + 5, 320, 425)},
        {"near the bottom-right corner", corner,
         QRect(corner.x() - 320, corner.y() - 425, 320, 425)},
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
    window->resize(320, 300);
    QCOMPARE(window->List()->geometry(), QRect(11, 46, 298, 300 - 46 - 19));
  }

  void aSecondSearchRefreshesRowsTitleAndPlaceInPlace() {
    auto window = NewWindow();
    window->ShowResults(Results("a", {{"1", "1", ""}, {"2", "2", ""}}), QPoint(10, 10));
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
    test::Move(list->viewport(), onSecond);
    QVERIFY(!shell_.Toasts().empty());
    QCOMPARE(shell_.Toasts().back().size, 300);
    QVERIFY(QString::fromStdString(shell_.Toasts().back().text).contains("内容二"));

    test::Click(list->viewport(), onSecond);
    QCOMPARE(delivered_.size(), std::size_t{1});
    QCOMPARE(delivered_[0], second);
  }
};

}  // namespace velquo

QTEST_MAIN(velquo::MatchWindowTest)
#include "match_window_test.moc"
