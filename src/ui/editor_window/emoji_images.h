#pragma once

#include <QList>
#include <QPixmap>

namespace velquo {

// The picker's image list: the artwork of the emoji faces in table order, drawn in colour at
// `side` × `side` pixels. Drawn once per size.
const QList<QPixmap>& EmojiImages(int side);

}  // namespace velquo
