#pragma once

#include <QPixmap>
#include <QSize>
#include <string_view>

namespace velquo {

// An image from PNG or ICO bytes, scaled smoothly to `size` in device-independent pixels and
// rendered at `ratio` device pixels per pixel, so it stays sharp on a scaled screen. Null when
// the bytes are empty or no image.
QPixmap ImageFromBytes(std::string_view bytes, QSize size, qreal ratio);
// At the application's device pixel ratio.
QPixmap ImageFromBytes(std::string_view bytes, QSize size);

}  // namespace velquo
