#include "platform/qt/qt_icon_source.h"

#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>
#include <fstream>

#include "content/ico_image.h"

namespace velquo {

class QtIconSourceTest : public QObject {
  Q_OBJECT

 private:
  static QImage Decode(const std::string& bytes) {
    return QImage::fromData(QByteArray::fromStdString(bytes));
  }

  static bool AnyVisiblePixel(const std::vector<std::uint8_t>& bgra) {
    for (std::size_t i = 3; i < bgra.size(); i += 4) {
      if (bgra[i] != 0) return true;
    }
    return false;
  }

  std::string File(const char* name) {
    std::string path = dir_.filePath(QString::fromUtf8(name)).toStdString();
    std::ofstream(path) << "hello\n";
    return path;
  }

  QTemporaryDir dir_;
  QtIconSource source_;

 private slots:
  void encodesPngThatDecodesToTheSamePixels() {
    std::vector<std::uint8_t> bgra(32 * 32 * 4, 0);
    // Top-left opaque blue, bottom-right half-transparent green.
    bgra[0] = 0xFF;
    bgra[3] = 0xFF;
    std::size_t last = bgra.size() - 4;
    bgra[last + 1] = 0xFF;
    bgra[last + 3] = 0x80;

    std::string png = source_.EncodePng(bgra, 32, 32);
    QVERIFY(png.starts_with("\x89PNG\r\n\x1a\n"));
    QImage image = Decode(png).convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(image.size(), QSize(32, 32));
    QCOMPARE(image.pixel(0, 0), qRgba(0, 0, 0xFF, 0xFF));
    QCOMPARE(image.pixel(31, 31), qRgba(0, 0xFF, 0, 0x80));
    QCOMPARE(image.pixel(1, 0), qRgba(0, 0, 0, 0));

    QVERIFY(source_.EncodePng(bgra, 16, 16).empty());
  }

  void theIcoImageOfTheCacheDecodesAsWell() {
    std::vector<std::uint8_t> bgra(32 * 32 * 4, 0);
    bgra[2] = 0xFF;
    bgra[3] = 0xFF;
    QImage image = Decode(BuildIcoImage(bgra)).convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(image.size(), QSize(32, 32));
    QCOMPARE(image.pixel(0, 0), qRgba(0xFF, 0, 0, 0xFF));
    QCOMPARE(image.pixel(0, 31), qRgba(0, 0, 0, 0));
  }

  void rendersThirtyTwoSquarePixelsForAnyPath() {
    QVERIFY(dir_.isValid());
    for (const std::string& path :
         {File("说明.txt"), File("no-extension"), std::string("/no/such/file.docx")}) {
      QCOMPARE(source_.FileIconPixels(path).size(), std::size_t{32 * 32 * 4});
    }
    // Where the desktop has an icon theme, a text file shows its icon.
    if (QIcon::hasThemeIcon(QStringLiteral("text-x-generic"))) {
      QVERIFY(AnyVisiblePixel(source_.FileIconPixels(File("a.txt"))));
    }
  }

  void aWorkerGetsTheSameIconAsTheGuiThread() {
    std::string path = File("b.txt");
    std::vector<std::uint8_t> onGui = source_.FileIconPixels(path);
    std::vector<std::uint8_t> onWorker;
    QThread* worker = QThread::create([&] { onWorker = source_.FileIconPixels(path); });
    worker->start();
    QTRY_VERIFY_WITH_TIMEOUT(worker->isFinished(), 30000);
    delete worker;
    QVERIFY(onWorker == onGui);
  }
};

}  // namespace velquo

QTEST_MAIN(velquo::QtIconSourceTest)
#include "qt_icon_source_test.moc"
