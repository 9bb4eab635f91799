#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/shell.h"

namespace velquo {

// Files dropped on the phrase editor, as the drop delivers them: one full path, or several
// separated by "\r\n". Returns the paths to attach, in order. A drop that is a directory, or
// whose last item is a ".lnk" shortcut, is refused with a message box and gives nothing;
// directories among several items are skipped silently.
std::vector<std::string> AcceptDroppedFiles(std::string_view dropped, Shell& shell);

}  // namespace velquo
