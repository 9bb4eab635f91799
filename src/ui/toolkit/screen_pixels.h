#pragma once

#include <QPoint>
#include <QRect>
#include <vector>

#include "platform/geometry.h"

namespace velquo::screen_pixels {

// Qt places windows in logical pixels: a screen keeps its top-left corner, and its size is its
// pixels divided by its scale (QT_SCALE_FACTOR and the like). The desktop's other windows, the
// pointer and the behaviour code count the screen's own pixels. These convert between the two.
Point FromLogical(QPoint p);
Rect FromLogical(const QRect& r);
QRect ToLogical(const Rect& r);

// Every screen's available area (panels and docks left out), in the screen's own pixels.
std::vector<Rect> AvailableAreas();
// The same in logical pixels, for placing our own windows.
std::vector<Rect> AvailableLogicalAreas();

}  // namespace velquo::screen_pixels
