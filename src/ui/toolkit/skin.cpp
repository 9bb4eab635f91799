/*
 * Provides the program's look: the interface font, ARGB colour conversion, and SVG pictures from
 * the compiled-in resources, rendered and optionally tinted. Apply registers the resources, then
 * installs the font and the style sheet. Picture keeps a process-wide cache keyed by name, size,
 * tint and device pixel ratio.
 */
#include "ui/toolkit/skin.h"

#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QSvgRenderer>

// Resources of a static library must be registered by name, outside any namespace.
static void InitSkinResources() {
  Q_INIT_RESOURCE(velquo);
}

namespace velquo::skin {

QFont UiFont(int pixelSize, bool bold) {
  QFont font;
  font.setFamilies({QStringLiteral("微软雅黑"), QStringLiteral("Microsoft YaHei"),
                    QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Sans SC"),
                    QStringLiteral("WenQuanYi Micro Hei"),
                    // Before the generic fallback, whose fonts draw emoji in monochrome.
                    QStringLiteral("Noto Color Emoji"), QStringLiteral("sans-serif")});
  font.setPixelSize(pixelSize);
  font.setBold(bold);
  return font;
}

QColor Argb(std::uint32_t argb) {
  return QColor::fromRgba(argb);
}

QPixmap Picture(const QString& name, int size, const QColor& tint) {
  // Pictures are asked for on every hover and fill; render each combination once.
  static QHash<QString, QPixmap> rendered;
  const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
  // Because the ratio is part of the key, a changed ratio renders afresh. An invalid tint leaves
  // the tint field empty, keeping untinted copies apart from tinted ones.
  const QString key = name + QLatin1Char('/') + QString::number(size) + QLatin1Char('/') +
                      (tint.isValid() ? tint.name(QColor::HexArgb) : QString()) + QLatin1Char('/') +
                      QString::number(ratio);
  if (auto found = rendered.constFind(key); found != rendered.constEnd()) return *found;

  QSvgRenderer renderer(QStringLiteral(":/velquo/icons/%1.svg").arg(name));
  // Size 16 at ratio 2 renders a 32x32 image, which is tagged with the ratio below so it paints at
  // 16 logical pixels.
  QImage image(QSize(size, size) * ratio, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter);
    if (tint.isValid()) {
      // SourceIn keeps the picture's alpha and replaces its colour with the tint.
      painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
      painter.fillRect(image.rect(), tint);
    }
  }
  QPixmap pixmap = QPixmap::fromImage(std::move(image));
  pixmap.setDevicePixelRatio(ratio);
  rendered.insert(key, pixmap);
  return pixmap;
}

void Apply(QApplication& app) {
  // The resources are registered before the style sheet is read from them.
  InitSkinResources();
  app.setFont(UiFont());
  QFile sheet(QStringLiteral(":/velquo/skin.qss"));
  if (sheet.open(QIODevice::ReadOnly)) app.setStyleSheet(QString::fromUtf8(sheet.readAll()));
}

}  // namespace velquo::skin
