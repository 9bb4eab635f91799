#include "platform/x11/linux_processes.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>

namespace velquo {

std::string LinuxProcesses::ImagePath(int pid) {
  if (pid <= 0) return {};
  std::error_code error;
  std::string path =
      std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", error).string();
  if (error) return {};
  // A program replaced on disk while it runs (an update) is still the same application.
  constexpr std::string_view kDeleted = " (deleted)";
  if (path.ends_with(kDeleted)) path.resize(path.size() - kDeleted.size());
  return path;
}

int LinuxProcesses::OwnId() {
  return static_cast<int>(getpid());
}

}  // namespace velquo
