/*
 * Replaces the process with a program found in the executable's own directory. execv returns only
 * on failure, which is reported with errno's text.
 */
#include "app/program_launch.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>

#include "common/data_dir.h"

namespace velquo {

int LaunchBeside(const char* program, char** argv) {
  const std::filesystem::path path = ProgramDir() / program;
  execv(path.c_str(), argv);
  std::cerr << "velquo: cannot start " << path.string() << ": " << std::strerror(errno) << '\n';
  return 1;
}

}  // namespace velquo
