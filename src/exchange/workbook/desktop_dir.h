#pragma once

#include <filesystem>

namespace velquo {

// The agent's desktop folder, where file dialogs start: $XDG_DESKTOP_DIR, else the DESKTOP
// entry of the XDG user-dirs file, else ~/Desktop; the home folder when that does not exist.
std::filesystem::path DesktopDir();

}  // namespace velquo
