#pragma once

#include <QPixmap>
#include <QSize>
#include <string_view>

namespace velquo {

// An image from PNG or ICO bytes, scaled smoothly to `size`. Null when the bytes are empty or
// no image.
QPixmap ImageFromBytes(std::string_view bytes, QSize size);

}  // namespace velquo
