#include "ui/notices/toast.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <algorithm>
#include <cstdint>

#include "platform/shell.h"
#include "ui/toolkit/card_list.h"
#include "ui/toolkit/skin.h"
#include "ui/toolkit/text_fit.h"

namespace velquo {

namespace {

constexpr int kPaddingX = 12;
constexpr int kPaddingY = 8;
// A one-line notice longer than this wraps too.
constexpr int kMaxLineWidth = 420;
constexpr int kTextFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;

struct KindColours {
  std::string_view kind;
  std::uint32_t background, border, text;
};

constexpr KindColours kKinds[] = {
    {notice::kPlain, 0xFFFFFFFF, 0xFFDCDFE6, 0xFF606266},
    {notice::kSuccess, 0xFFE7F5ED, 0xFFB7E7CD, 0xFF3ECB7F},
    {notice::kWarning, 0xFFFEF2E1, 0xFFF7D89E, 0xFFFBAD44},
    {notice::kError, 0xFFFEF0F0, 0xFFFAB6B6, 0xFFF56C6C},
};

const KindColours& ColoursOf(std::string_view kind) {
  for (const KindColours& colours : kKinds) {
    if (colours.kind == kind) return colours;
  }
  // An unknown kind would otherwise be drawn invisibly; show it plain.
  return kKinds[0];
}

}  // namespace

Toast::Toast(QWidget* parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                          Qt::WindowDoesNotAcceptFocus | Qt::WindowTransparentForInput) {
  setObjectName(QStringLiteral("Toast"));
  setAttribute(Qt::WA_ShowWithoutActivating);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFont(skin::UiFont(13));
  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, &Toast::CloseNotice);
}

QRect HintedArea(QPoint globalPoint) {
  QWidget* widget = QApplication::widgetAt(globalPoint);
  if (!widget || widget->isWindow()) return {};
  for (QWidget* up = widget; up && !up->isWindow(); up = up->parentWidget()) {
    if (auto* list = qobject_cast<CardList*>(up)) {
      QWidget* viewport = list->viewport();
      const int item = list->ItemAt(viewport->mapFromGlobal(globalPoint));
      if (item < 0) return {};
      const QRect rect = list->ItemRect(item);
      return {viewport->mapToGlobal(rect.topLeft()), rect.size()};
    }
  }
  return {widget->mapToGlobal(QPoint(0, 0)), widget->size()};
}

void Toast::ShowNotice(std::string_view kind, const QString& text, int size, QPoint pointer,
                       QRect keepClear) {
  const KindColours& colours = ColoursOf(kind);
  kind_ = QString::fromUtf8(kind.data(), static_cast<qsizetype>(kind.size()));
  background_ = skin::Argb(colours.background);
  border_ = skin::Argb(colours.border);
  foreground_ = skin::Argb(colours.text);
  text_ = text;
  text_.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  // The text is the window's name too, for what reads the desktop rather than its pixels.
  setWindowTitle(text_);

  const QFontMetrics metrics(font());
  wrapWidth_ = size > 0 ? std::max(size, kPreviewWidth) : kMaxLineWidth;
  textFlags_ = kTextFlags;
  QRect bounds = metrics.boundingRect(QRect(0, 0, wrapWidth_, 100000), textFlags_, text_);
  // Long runs without break opportunities (paths, URLs) still wrap at the edge.
  if (bounds.width() > wrapWidth_) {
    textFlags_ = Qt::AlignLeft | Qt::AlignTop | Qt::TextWrapAnywhere;
    bounds = metrics.boundingRect(QRect(0, 0, wrapWidth_, 100000), textFlags_, text_);
  }
  // A long phrase's preview is cut to half the screen rather than run off it.
  if (QScreen* screen = QGuiApplication::screenAt(pointer)) {
    const int most = screen->availableGeometry().height() / 2 - 2 * kPaddingY;
    if (bounds.height() > most) {
      text_ = FitText(text_, font(), QSize(wrapWidth_, most), textFlags_);
      bounds = metrics.boundingRect(QRect(0, 0, wrapWidth_, 100000), textFlags_, text_);
    }
  }
  textSize_ = QSize(std::min(bounds.width(), wrapWidth_), bounds.height());
  if (size > 0) textSize_.setWidth(wrapWidth_);
  resize(textSize_.width() + 2 * kPaddingX, textSize_.height() + 2 * kPaddingY);

  // Below and to the right of the pointer, kept on its screen; below or above the control it
  // explains, so the hint never hides the text or switch it is about.
  QPoint corner = pointer + QPoint(14, 20);
  const QRect clear = keepClear.isValid() ? keepClear : QRect(pointer, QSize(1, 1));
  if (keepClear.isValid()) corner.setY(clear.bottom() + 6);
  if (QScreen* screen = QGuiApplication::screenAt(pointer)) {
    const QRect area = screen->availableGeometry();
    if (corner.x() + width() > area.right()) {
      corner.setX(std::max(area.left(), pointer.x() - width() - 8));
    }
    if (corner.y() + height() > area.bottom()) {
      corner.setY(std::max(area.top(), clear.top() - height() - 8));
    }
  }
  move(corner);
  show();
  raise();
  update();
  timer_.start(kDisplayMillis);
}

void Toast::CloseNotice() {
  timer_.stop();
  hide();
}

void Toast::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), background_);
  painter.setPen(border_);
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
  painter.setPen(foreground_);
  painter.setFont(font());
  QRect area(kPaddingX, kPaddingY, textSize_.width(), textSize_.height());
  painter.drawText(area, textFlags_, text_);
}

}  // namespace velquo
