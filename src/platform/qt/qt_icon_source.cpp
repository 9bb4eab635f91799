/*
 * Renders the desktop's icon for a file into a kIconSide square of B, G, R, A bytes, and converts
 * such pixels to and from PNG with Qt. FileIconPixels does the rendering on the application's
 * thread, either directly or through a blocking queued call. Before rendering, EnsureIconTheme
 * widens the theme search path once. IconOf tries theme icons in turn before falling back to Qt's
 * file icon provider. EncodePng and DecodePng check sizes before they touch any pixels.
 */
#include "platform/qt/qt_icon_source.h"

#include <QAbstractFileIconProvider>
#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QMimeDatabase>
#include <QPainter>
#include <QStandardPaths>
#include <QThread>
#include <cstring>

namespace velquo {
namespace {

bool IsProgram(const QMimeType& mime) {
  for (const char* name : {"application/x-executable", "application/x-pie-executable",
                           "application/x-sharedlib", "application/x-ms-dos-executable"}) {
    // inherits also matches MIME types derived from these, so subtypes of an executable count as
    // programs too.
    if (mime.inherits(QString::fromLatin1(name))) return true;
  }
  return false;
}

// Without a desktop environment (a bare window manager, the offscreen platform) Qt looks only
// in "hicolor", which has no file-type icons; use a complete theme the system has installed.
void EnsureIconTheme() {
  // The static flag makes this run once per process. It is not locked; its only caller, Render,
  // runs on the application's thread.
  static bool done = false;
  if (done) return;
  done = true;
  QStringList searchPaths = QIcon::themeSearchPaths();
  for (const QString& dataDir :
       QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
    QString icons = QDir(dataDir).filePath(QStringLiteral("icons"));
    // Adds each existing icons folder under the generic data locations, skipping any that are
    // already searched.
    if (!searchPaths.contains(icons) && QDir(icons).exists()) searchPaths << icons;
  }
  QIcon::setThemeSearchPaths(searchPaths);
  // A theme other than hicolor that is already set is kept. Only an empty or hicolor theme is
  // replaced, by the first theme in this list that is installed.
  if (!QIcon::themeName().isEmpty() && QIcon::themeName() != QStringLiteral("hicolor")) return;
  for (const char* theme : {"Adwaita", "breeze", "Papirus", "elementary", "gnome", "Tango"}) {
    for (const QString& dir : searchPaths) {
      if (QFileInfo::exists(QDir(dir).filePath(QString::fromLatin1(theme) + "/index.theme"))) {
        QIcon::setThemeName(QString::fromLatin1(theme));
        return;
      }
    }
  }
}

QIcon IconOf(const QString& path) {
  QFileInfo info(path);
  QMimeType mime = QMimeDatabase().mimeTypeForFile(info);
  bool program = IsProgram(mime);
  QIcon icon;
  // Applications install their icon under their own name ("firefox", "thunderbird").
  if (program) icon = QIcon::fromTheme(info.completeBaseName().toLower());
  // Each step runs only when the one before it found nothing. For example, a text file whose MIME
  // icon is missing from the theme gets the generic MIME icon, then text-x-generic.
  if (icon.isNull()) icon = QIcon::fromTheme(mime.iconName());
  if (icon.isNull()) icon = QIcon::fromTheme(mime.genericIconName());
  if (icon.isNull()) {
    icon = QIcon::fromTheme(program ? QStringLiteral("application-x-executable")
                                    : QStringLiteral("text-x-generic"));
  }
  // The last resort is Qt's own file icon provider for the file.
  if (icon.isNull()) icon = QAbstractFileIconProvider().icon(info);
  return icon;
}

// The pixels of a kIconSide square image.
std::vector<std::uint8_t> IconPixels(const QImage& image) {
  // Format_ARGB32 keeps each pixel as a 32-bit ARGB value: B, G, R, A in memory order.
  const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
  // Holds 32 × 32 × 4 = 4096 bytes. The caller must pass an image at least kIconSide square:
  // Render builds one, and DecodePng checks the size first. Rows are copied one scan line at a
  // time.
  std::vector<std::uint8_t> bgra(kIconSide * kIconSide * 4);
  for (int y = 0; y < kIconSide; ++y) {
    std::memcpy(bgra.data() + y * kIconSide * 4, argb.constScanLine(y), kIconSide * 4);
  }
  return bgra;
}

std::vector<std::uint8_t> Render(const QString& path) {
  EnsureIconTheme();
  // Premultiplied for painting. The image starts transparent, so a file with no icon at all yields
  // a square of zero bytes; IconPixels converts the result back to plain ARGB32.
  QImage image(kIconSide, kIconSide, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QIcon icon = IconOf(path);
  if (!icon.isNull()) {
    QPainter painter(&image);
    icon.paint(&painter, QRect(0, 0, kIconSide, kIconSide));
  }
  return IconPixels(image);
}

}  // namespace

std::vector<std::uint8_t> QtIconSource::FileIconPixels(const std::string& path) {
  QString file = QString::fromStdString(path);
  QCoreApplication* app = QCoreApplication::instance();
  // With no application object nothing can be rendered, so a transparent square of the promised
  // size is returned.
  if (!app) return std::vector<std::uint8_t>(kIconSide * kIconSide * 4, 0);
  if (QThread::currentThread() == app->thread()) return Render(file);
  std::vector<std::uint8_t> bgra;
  // Blocks until the application's thread has rendered. The lambda writes bgra by reference, which
  // stays valid because this call waits.
  QMetaObject::invokeMethod(
      app, [&] { bgra = Render(file); }, Qt::BlockingQueuedConnection);
  // If the queued call did not fill bgra, a transparent square is returned instead, keeping the
  // size callers expect.
  if (bgra.empty()) bgra.assign(kIconSide * kIconSide * 4, 0);
  return bgra;
}

std::string QtIconSource::EncodePng(const std::vector<std::uint8_t>& bgra, int width, int height) {
  // The buffer must hold exactly width × height × 4 bytes before QImage reads it; for example, 32
  // × 32 needs 4096.
  if (width <= 0 || height <= 0 || bgra.size() != static_cast<std::size_t>(width) * height * 4) {
    return {};
  }
  // Wraps the caller's bytes without copying, so bgra must outlive image. Format_ARGB32 reads the
  // bytes in B, G, R, A memory order.
  QImage image(bgra.data(), width, height, width * 4, QImage::Format_ARGB32);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, "PNG")) return {};
  return png.toStdString();
}

std::optional<std::vector<std::uint8_t>> QtIconSource::DecodePng(std::string_view png) {
  // fromRawData does not copy, so png must stay valid while the reader runs, which it does within
  // this call.
  QByteArray bytes = QByteArray::fromRawData(png.data(), static_cast<qsizetype>(png.size()));
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, "png");
  // The size comes from the header: an image of another size is refused before it is decoded.
  if (reader.size() != QSize(kIconSide, kIconSide)) return std::nullopt;
  QImage image;
  // The decoded size is checked as well, so IconPixels only ever receives a full kIconSide square.
  if (!reader.read(&image) || image.size() != QSize(kIconSide, kIconSide)) return std::nullopt;
  return IconPixels(image);
}

}  // namespace velquo
