/*
 * Renders each emoji face's artwork into a pixmap and keeps the list for each pixel size, so the
 * picker reuses images it has already drawn. Draw paints one face large on a transparent image and
 * scales it down. EmojiImages builds the whole list in table order the first time a size is asked
 * for.
 */
#include "ui/editor_window/emoji_images.h"

#include <QFont>
#include <QImage>
#include <QMap>
#include <QPainter>

#include "content/emoji.h"

namespace velquo {

namespace {

// Colour emoji fonts carry bitmaps of one large size: draw big, then scale down smoothly.
constexpr int kDrawSide = 128;

QPixmap Draw(std::string_view artwork, int side) {
  QImage image(kDrawSide, kDrawSide, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    // The painter has its own block so that it finishes painting before the image is scaled and
    // converted below.
    QPainter painter(&image);
    QFont font;
    font.setFamilies({QStringLiteral("Noto Color Emoji"), QStringLiteral("Apple Color Emoji"),
                      QStringLiteral("Segoe UI Emoji"), QStringLiteral("Twemoji")});
    // 128 × 3 / 4 gives a 96-pixel glyph on the 128-pixel canvas, which leaves a border around the
    // centred face.
    font.setPixelSize(kDrawSide * 3 / 4);
    painter.setFont(font);
    painter.drawText(image.rect(), Qt::AlignCenter,
                     QString::fromUtf8(artwork.data(), static_cast<qsizetype>(artwork.size())));
  }
  // The image is square, so KeepAspectRatio still gives side × side. For example, side 24 scales
  // 128 × 128 down to 24 × 24.
  return QPixmap::fromImage(
      image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

}  // namespace

const QList<QPixmap>& EmojiImages(int side) {
  // This is filled lazily, one entry per side ever asked for, and kept for the life of the
  // program.
  static QMap<int, QList<QPixmap>> drawn;
  auto found = drawn.find(side);
  if (found == drawn.end()) {
    QList<QPixmap> images;
    for (const EmojiFace& face : EmojiFaces()) images << Draw(face.artwork, side);
    found = drawn.insert(side, images);
  }
  return *found;
}

}  // namespace velquo
