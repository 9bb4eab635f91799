/*
 * Decodes image bytes with QImage and scales them to the requested size in device pixels. The
 * pixmap is tagged with the ratio so it paints at its logical size.
 */
#include "ui/toolkit/image_loader.h"

#include <QGuiApplication>
#include <QImage>

namespace velquo {

QPixmap ImageFromBytes(std::string_view bytes, QSize size, qreal ratio) {
  if (bytes.empty()) return {};
  QImage image;
  if (!image.loadFromData(reinterpret_cast<const uchar*>(bytes.data()),
                          static_cast<int>(bytes.size()))) {
    return {};
  }
  // An 18x18 size at ratio 1.5 asks for 27x27 pixels. KeepAspectRatio may leave one side shorter.
  const QSize pixels = (QSizeF(size) * ratio).toSize();
  if (image.size() != pixels) {
    image = image.scaled(pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  }
  QPixmap pixmap = QPixmap::fromImage(std::move(image));
  pixmap.setDevicePixelRatio(ratio);
  return pixmap;
}

QPixmap ImageFromBytes(std::string_view bytes, QSize size) {
  return ImageFromBytes(bytes, size, qApp ? qApp->devicePixelRatio() : 1.0);
}

}  // namespace velquo
