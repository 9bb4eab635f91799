#pragma once

#include <QFont>
#include <QSize>
#include <QString>

namespace velquo {

// `text` as drawn wrapped into `box` with the drawText `flags`: the whole text when it fits,
// otherwise its longest beginning that fits followed by "…".
QString FitText(const QString& text, const QFont& font, QSize box, int flags);

// A whole text for a tooltip, cut after `characters` characters with "…".
QString CapText(const QString& text, int characters);

}  // namespace velquo
