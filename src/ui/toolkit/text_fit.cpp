#include "ui/toolkit/text_fit.h"

#include <QFontMetrics>
#include <QRect>

namespace velquo {

namespace {

const QString kEllipsis = QStringLiteral("…");

int HeightOf(const QFontMetrics& metrics, int width, int flags, const QString& text) {
  return metrics.boundingRect(QRect(0, 0, width, 1 << 24), flags, text).height();
}

}  // namespace

QString FitText(const QString& text, const QFont& font, QSize box, int flags) {
  const QFontMetrics metrics(font);
  if (HeightOf(metrics, box.width(), flags, text) <= box.height()) return text;
  // The longest beginning that still fits, found by halving: a 5,000-character phrase takes
  // about a dozen measurements.
  qsizetype fits = 0;
  qsizetype tooLong = text.size();
  while (tooLong - fits > 1) {
    const qsizetype middle = (fits + tooLong) / 2;
    if (HeightOf(metrics, box.width(), flags, text.left(middle) + kEllipsis) <= box.height()) {
      fits = middle;
    } else {
      tooLong = middle;
    }
  }
  // Never end inside a surrogate pair.
  if (fits > 0 && text.at(fits - 1).isHighSurrogate()) --fits;
  return text.left(fits) + kEllipsis;
}

QString CapText(const QString& text, int characters) {
  if (text.size() <= characters) return text;
  qsizetype end = characters;
  if (text.at(end - 1).isHighSurrogate()) --end;
  return text.left(end) + kEllipsis;
}

}  // namespace velquo
