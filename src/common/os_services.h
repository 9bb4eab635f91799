#pragma once

#include <cstddef>
#include <filesystem>
#include <string_view>

namespace velquo {

// The few operating-system services the core needs, each defined once per system: here in
// os_services_linux.cpp, for Windows in platform/win32/ (picked by the build, not by #ifdef).

// The running executable's full path; empty when it cannot be found.
std::filesystem::path ExecutablePath();
// Whether this user may create files in `dir`.
bool IsWritableDir(const std::filesystem::path& dir);
// The per-user data folder of an installed program ($XDG_DATA_HOME/velquo, %APPDATA%\Velquo).
std::filesystem::path PerUserDataDir();
// Hands memory the program no longer uses back to the system.
void ReleaseFreeMemory();
// Bytes that well-formed UTF-8 `run` takes in GB18030; its UTF-8 length when the system has no
// GB18030 converter.
std::size_t Gb18030RunLength(std::string_view run);

}  // namespace velquo
