// Logical and screen pixels on a scaled screen (QT_SCALE_FACTOR 2 or 1.5, set by the test's
// environment): the offscreen screen has 800 × 800 pixels, at 2 400 × 400 logical ones.
#include "ui/toolkit/screen_pixels.h"

#include <QWidget>
#include <QtTest>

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

// For a failure message: QTest::toString's copy would be left to the caller to free.
QString Described(const Rect& r) {
  return QStringLiteral("%1,%2 to %3,%4").arg(r.left).arg(r.top).arg(r.right).arg(r.bottom);
}

class ScreenPixelsTest : public QObject {
  Q_OBJECT

 private slots:
  void aWindowFlushAgainstTheScreensEdgesStaysOnIt() {
    const std::vector<Rect> areas = screen_pixels::AvailableAreas();
    QCOMPARE(areas.size(), std::size_t{1});
    const Rect area = areas[0];
    QVERIFY2(area.right <= 800 && area.right >= 799, qPrintable(Described(area)));
    QVERIFY2(area.bottom <= 800 && area.bottom >= 799, qPrintable(Described(area)));
    const Rect flush{area.right - 480, area.bottom - 300, area.right, area.bottom};
    QWidget window;
    window.setGeometry(screen_pixels::ToLogical(flush));
    const Rect placed = screen_pixels::FromLogical(window.geometry());
    QVERIFY2(placed.right <= 800 && placed.bottom <= 800, qPrintable(Described(placed)));
    QVERIFY(placed.right >= 798 && placed.bottom >= 798);
  }

  void pointsAndRectanglesGoBothWays() {
    if (QGuiApplication::primaryScreen()->devicePixelRatio() != 2.0) QSKIP("at scale 2 only");
    QCOMPARE(screen_pixels::FromLogical(QPoint(10, 20)), (Point{20, 40}));
    QCOMPARE(screen_pixels::FromLogical(QRect(10, 20, 100, 50)), (Rect{20, 40, 220, 140}));
    QCOMPARE(screen_pixels::ToLogical(Rect{20, 40, 220, 140}), QRect(10, 20, 100, 50));
    // Off every screen: scaled as on the primary one.
    QCOMPARE(screen_pixels::FromLogical(QPoint(-50, 10)), (Point{-100, 20}));
    QCOMPARE(screen_pixels::ToLogical(Rect{-100, 20, 540, 1220}), QRect(-50, 10, 320, 600));
  }

  void theAvailableAreasInBothUnits() {
    if (QGuiApplication::primaryScreen()->devicePixelRatio() != 2.0) QSKIP("at scale 2 only");
    QVERIFY(screen_pixels::AvailableAreas() == (std::vector<Rect>{{0, 0, 800, 800}}));
    QVERIFY(screen_pixels::AvailableLogicalAreas() == (std::vector<Rect>{{0, 0, 400, 400}}));
  }
};

}  // namespace velquo

QTEST_MAIN(velquo::ScreenPixelsTest)
#include "screen_pixels_test.moc"
