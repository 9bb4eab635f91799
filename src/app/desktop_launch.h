#pragma once

namespace velquo {

// The desktop program's executable, installed beside velquo.
inline constexpr const char* kDesktopProgram = "velquo-desktop";

// Starts the desktop program by replacing this process with kDesktopProgram from the same
// directory, with the same arguments: the window libraries are loaded only there, so the
// command line starts without them. Returns only when that fails: the exit code 1, the reason
// on standard error.
int LaunchDesktop(char** argv);

}  // namespace velquo
