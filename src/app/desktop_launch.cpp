/*
 * Replaces this process with the desktop executable in the same directory; execv returns only when
 * it fails, so everything after it handles that failure.
 */
#include "app/desktop_launch.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>

#include "common/data_dir.h"

namespace velquo {

int LaunchDesktop(char** argv) {
  const std::filesystem::path program = ProgramDir() / kDesktopProgram;
  execv(program.c_str(), argv);
  std::cerr << "velquo: cannot start the desktop program " << program.string() << ": "
            << std::strerror(errno) << '\n';
  return 1;
}

}  // namespace velquo
