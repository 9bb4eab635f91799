#pragma once

#include <string_view>

#include "platform/shell.h"

namespace velquo {

// The drag card of a phrase: one line for texts up to 38 GB18030 bytes, one more 25-pixel
// line for every further 38 bytes begun; the first attachment's icon and the count.
DragCard BuildDragCard(std::string_view text, std::string_view fileColumn);

}  // namespace velquo
