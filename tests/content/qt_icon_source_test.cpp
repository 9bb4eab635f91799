/*
 * Tests QtIconSource. EncodePng must round-trip BGRA pixels through Qt's PNG decoder, and
 * DecodePng must refuse any PNG that is not a whole, sound 32×32 image. The cache's ICO bytes must
 * decode in Qt, and FileIconPixels must give 32×32 BGRA for any path, on a worker thread as on the
 * GUI thread. Helpers create files in a QTemporaryDir and forge PNG headers with a correct
 * checksum.
 */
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
    // QImage::fromData detects the format from the bytes, so both PNG and ICO data decode here.
    return QImage::fromData(QByteArray::fromStdString(bytes));
  }

  static bool AnyVisiblePixel(const std::vector<std::uint8_t>& bgra) {
    // Alpha is every fourth byte of BGRA data, starting at index 3.
    for (std::size_t i = 3; i < bgra.size(); i += 4) {
      if (bgra[i] != 0) return true;
    }
    return false;
  }

  std::string File(const char* name) {
    // Creates a small text file of that name in the temporary directory and returns its path as
    // UTF-8.
    std::string path = dir_.filePath(QString::fromUtf8(name)).toStdString();
    std::ofstream(path) << "hello\n";
    return path;
  }

  static std::uint32_t Crc32(std::string_view bytes) {
    // The CRC-32 that PNG chunks carry: reflected polynomial 0xEDB88320, with start value and
    // final inversion 0xFFFFFFFF. The mask 0 - (crc & 1) is all ones when the low bit is set, so
    // the polynomial is applied without a branch.
    std::uint32_t crc = 0xFFFFFFFF;
    for (unsigned char byte : bytes) {
      crc ^= byte;
      for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
  }

  static void PutBigEndian(std::string& bytes, std::size_t at, std::uint32_t value) {
    // Writes `value` most significant byte first, as PNG stores integers.
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (24 - 8 * i));
  }

  // The PNG with its header declaring `width` × `height`, the header's checksum made right.
  static std::string WithDeclaredSize(std::string png, std::uint32_t width, std::uint32_t height) {
    // Width lies 4 bytes after the chunk type and height 8 bytes after it. The checksum covers the
    // type plus 13 data bytes, 17 in all, and sits right after them at 12 + 17 = 29.
    constexpr std::size_t kHeaderType = 12;  // after the signature and the chunk length
    PutBigEndian(png, kHeaderType + 4, width);
    PutBigEndian(png, kHeaderType + 8, height);
    PutBigEndian(png, kHeaderType + 17, Crc32(std::string_view(png).substr(kHeaderType, 17)));
    return png;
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

    // Each pixel is blue, green, red, alpha, so setting byte 0 makes the top-left pixel blue.
    std::string png = source_.EncodePng(bgra, 32, 32);
    QVERIFY(png.starts_with("\x89PNG\r\n\x1a\n"));
    // ARGB32 is not premultiplied, so pixel() can be compared straight with qRgba values, alpha
    // 0x80 included.
    QImage image = Decode(png).convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(image.size(), QSize(32, 32));
    QCOMPARE(image.pixel(0, 0), qRgba(0, 0, 0xFF, 0xFF));
    QCOMPARE(image.pixel(31, 31), qRgba(0, 0xFF, 0, 0x80));
    QCOMPARE(image.pixel(1, 0), qRgba(0, 0, 0, 0));

    // A size that does not match the buffer (16×16 asked for 32×32 worth of bytes) yields an empty
    // string.
    QVERIFY(source_.EncodePng(bgra, 16, 16).empty());
  }

  // What the icon cache relies on to refuse a damaged entry: only a whole, sound PNG of the
  // icon's size gives pixels, and a declared size is refused before anything is decoded.
  void decodesOnlyWholeSoundIconsOfTheRightSize() {
    std::vector<std::uint8_t> bgra(32 * 32 * 4, 0);
    // Opaque pixels with a blue byte that varies along the image, so a decode that moves or alters
    // pixels shows.
    for (std::size_t i = 0; i < bgra.size(); i += 4) {
      bgra[i] = static_cast<std::uint8_t>(i);
      bgra[i + 3] = 0xFF;
    }
    const std::string png = source_.EncodePng(bgra, 32, 32);
    QCOMPARE(source_.DecodePng(png), std::optional(bgra));

    // idat points at the chunk type: its length field is the 4 bytes before it and its data starts
    // 4 bytes after, so idat + 20 lies inside the compressed pixels.
    const std::size_t idat = png.find("IDAT");
    QVERIFY(idat != std::string::npos);
    std::string flipped = png;
    flipped[idat + 20] = static_cast<char>(flipped[idat + 20] ^ 0x40);
    std::string hugeChunk = png;
    // The IDAT length is declared near 2^31 with nothing behind it to back it.
    PutBigEndian(hugeChunk, idat - 4, 0x7FFFFFF0);
    const std::pair<const char*, std::string> refused[] = {
        {"empty", ""},
        {"garbage", std::string(png.size(), '\x55')},
        {"signature only", png.substr(0, 8)},
        {"cut in the header", png.substr(0, 20)},
        {"cut in the pixels", png.substr(0, idat + 30)},
        {"no end chunk", png.substr(0, png.size() - 12)},
        {"damaged pixels", flipped},
        {"another size", source_.EncodePng(std::vector<std::uint8_t>(16 * 16 * 4, 0xFF), 16, 16)},
        {"declared 16 x 16", WithDeclaredSize(png, 16, 16)},
        {"declared 30000 x 30000", WithDeclaredSize(png, 30000, 30000)},
        {"declared 2^31 - 1 wide", WithDeclaredSize(png, 0x7FFFFFFF, 32)},
        {"chunk declared 2 GB long", hugeChunk},
    };
    // Every entry must give nullopt; the name is printed for any that decodes.
    for (const auto& [name, bytes] : refused) {
      QVERIFY2(!source_.DecodePng(bytes), name);
    }
  }

  void theIcoImageOfTheCacheDecodesAsWell() {
    std::vector<std::uint8_t> bgra(32 * 32 * 4, 0);
    bgra[2] = 0xFF;
    bgra[3] = 0xFF;
    QImage image = Decode(BuildIcoImage(bgra)).convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(image.size(), QSize(32, 32));
    // Byte 2 set makes pixel (0,0) red and (0,31) transparent, so Qt places the bottom-up ICO rows
    // at the right picture rows too.
    QCOMPARE(image.pixel(0, 0), qRgba(0xFF, 0, 0, 0xFF));
    QCOMPARE(image.pixel(0, 31), qRgba(0, 0, 0, 0));
  }

  void rendersThirtyTwoSquarePixelsForAnyPath() {
    QVERIFY(dir_.isValid());
    for (const std::string& path :
         {File("说明.txt"), File("no-extension"), std::string("/no/such/file.docx")}) {
      // Even a path that does not exist gives a full 32×32 BGRA buffer.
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
    // The lambda captures by reference, so the worker must finish before onWorker is read or this
    // frame ends.
    QThread* worker = QThread::create([&] { onWorker = source_.FileIconPixels(path); });
    worker->start();
    // QTRY_VERIFY_WITH_TIMEOUT keeps the GUI event loop running while it polls, for up to 30 s.
    QTRY_VERIFY_WITH_TIMEOUT(worker->isFinished(), 30000);
    // The thread is deleted only after isFinished, never while it still runs.
    delete worker;
    QVERIFY(onWorker == onGui);
  }
};

}  // namespace velquo

// QTEST_MAIN supplies main() with the application object, and the .moc include compiles the
// Q_OBJECT class declared in this .cpp.
QTEST_MAIN(velquo::QtIconSourceTest)
#include "qt_icon_source_test.moc"
