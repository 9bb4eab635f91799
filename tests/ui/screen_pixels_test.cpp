// Logical and screen pixels on a screen scaled by 2 (QT_SCALE_FACTOR, set by the test's
// environment): the offscreen screen has 800 × 600 pixels and 400 × 300 logical ones.
#include <QtTest>

#include "ui/toolkit/screen_pixels.h"

namespace QTest {
template <>
inline char* toString(const velquo::Point& p) {
  return qstrdup(QByteArray::number(p.x) + "," + QByteArray::number(p.y));
}
template <>
inline char* toString(const velquo::Rect& r) {
  return qstrdup(QByteArray::number(r.left) + "," + QByteArray::number(r.top) + " to " +
                 QByteArray::number(r.right) + "," + QByteArray::number(r.bottom));
}
}  // namespace QTest

namespace velquo {

class ScreenPixelsTest : public QObject {
  Q_OBJECT

 private slots:
  void theScaleIsTheOneTheTestAsksFor() {
    QCOMPARE(QGuiApplication::primaryScreen()->devicePixelRatio(), 2.0);
  }

  void pointsAndRectanglesGoBothWays() {
    QCOMPARE(screen_pixels::FromLogical(QPoint(10, 20)), (Point{20, 40}));
    QCOMPARE(screen_pixels::FromLogical(QRect(10, 20, 100, 50)), (Rect{20, 40, 220, 140}));
    QCOMPARE(screen_pixels::ToLogical(Rect{20, 40, 220, 140}), QRect(10, 20, 100, 50));
    // Off every screen: scaled as on the primary one.
    QCOMPARE(screen_pixels::FromLogical(QPoint(-50, 10)), (Point{-100, 20}));
    QCOMPARE(screen_pixels::ToLogical(Rect{-100, 20, 540, 1220}), QRect(-50, 10, 320, 600));
  }

  void theAvailableAreasInBothUnits() {
    QVERIFY(screen_pixels::AvailableAreas() == (std::vector<Rect>{{0, 0, 800, 600}}));
    QVERIFY(screen_pixels::AvailableLogicalAreas() == (std::vector<Rect>{{0, 0, 400, 300}}));
  }
};

}  // namespace velquo

QTEST_MAIN(velquo::ScreenPixelsTest)
#include "screen_pixels_test.moc"
