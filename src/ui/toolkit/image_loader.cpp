#include "ui/toolkit/image_loader.h"

#include <QImage>

namespace velquo {

QPixmap ImageFromBytes(std::string_view bytes, QSize size) {
  if (bytes.empty()) return {};
  QImage image;
  if (!image.loadFromData(reinterpret_cast<const uchar*>(bytes.data()),
                          static_cast<int>(bytes.size()))) {
    return {};
  }
  if (image.size() != size) {
    image = image.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  }
  return QPixmap::fromImage(std::move(image));
}

}  // namespace velquo
