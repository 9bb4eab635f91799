#pragma once

namespace velquo {

// Starts the desktop program; `argv` may hold --data-dir (see ParseCommandLine). Returns the
// process exit code.
int RunDesktop(int argc, char** argv);

}  // namespace velquo
