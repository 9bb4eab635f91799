#pragma once

namespace velquo {

// The programs velquo hands over to, installed beside it.
inline constexpr const char* kDesktopProgram = "velquo-desktop";
inline constexpr const char* kCliProgram = "velquo-cli";

// Replaces this process with `program` from the same directory, with the same arguments, so
// that velquo itself loads no library before the windows or a command start. Returns only when
// that fails: the exit code 1, the reason on standard error.
int LaunchBeside(const char* program, char** argv);

}  // namespace velquo
