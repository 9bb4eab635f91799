#include "ui/toolkit/screen_pixels.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace velquo::screen_pixels {
namespace {

struct Scale {
  QPoint origin;  // the screen's top-left corner, the same in both systems
  qreal factor = 1;
};

// A point off every screen goes by the primary one.
Scale ScaleOf(const QScreen* screen) {
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return {};
  return {screen->geometry().topLeft(), screen->devicePixelRatio()};
}

int Scaled(int v, int origin, qreal factor) {
  return origin + static_cast<int>(std::lround((v - origin) * factor));
}

Rect RectOf(const QRect& r) {
  return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

Rect Scaled(const QRect& logical, const Scale& s) {
  return {Scaled(logical.left(), s.origin.x(), s.factor),
          Scaled(logical.top(), s.origin.y(), s.factor),
          Scaled(logical.left() + logical.width(), s.origin.x(), s.factor),
          Scaled(logical.top() + logical.height(), s.origin.y(), s.factor)};
}

// The screen whose own pixels hold `p`; none when it is off every screen.
const QScreen* ScreenOfNative(Point p) {
  for (const QScreen* screen : QGuiApplication::screens()) {
    if (Scaled(screen->geometry(), ScaleOf(screen)).Contains(p)) return screen;
  }
  return nullptr;
}

}  // namespace

Point FromLogical(QPoint p) {
  const Scale s = ScaleOf(QGuiApplication::screenAt(p));
  return {Scaled(p.x(), s.origin.x(), s.factor), Scaled(p.y(), s.origin.y(), s.factor)};
}

Rect FromLogical(const QRect& r) {
  return Scaled(r, ScaleOf(QGuiApplication::screenAt(r.topLeft())));
}

QRect ToLogical(const Rect& r) {
  const Scale s = ScaleOf(ScreenOfNative({r.left, r.top}));
  // Down, not to the nearest: at 1.5 a window put flush against the screen's right edge
  // would otherwise end a pixel past it.
  const auto back = [&](int v, int origin) {
    return origin + static_cast<int>(std::floor((v - origin) / s.factor));
  };
  const int left = back(r.left, s.origin.x());
  const int top = back(r.top, s.origin.y());
  return QRect(left, top, static_cast<int>(std::lround(r.Width() / s.factor)),
               static_cast<int>(std::lround(r.Height() / s.factor)));
}

std::vector<Rect> AvailableAreas() {
  std::vector<Rect> areas;
  for (const QScreen* screen : QGuiApplication::screens()) {
    const Scale s = ScaleOf(screen);
    const QRect logical = screen->availableGeometry();
    // Logical sizes are whole numbers: at 1.5 a 1600-pixel screen is 1067 wide, which would
    // come back as 1601. Cut the far edges instead of rounding them.
    const auto inside = [](int v, int origin, qreal factor) {
      return origin + static_cast<int>(std::floor((v - origin) * factor));
    };
    Rect area = Scaled(logical, s);
    area.right = inside(logical.left() + logical.width(), s.origin.x(), s.factor);
    area.bottom = inside(logical.top() + logical.height(), s.origin.y(), s.factor);
    areas.push_back(area);
  }
  return areas;
}

std::vector<Rect> AvailableLogicalAreas() {
  std::vector<Rect> areas;
  for (const QScreen* screen : QGuiApplication::screens()) {
    areas.push_back(RectOf(screen->availableGeometry()));
  }
  return areas;
}

}  // namespace velquo::screen_pixels
