#include "common/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace velquo {

std::filesystem::path SingleInstance::RuntimeDir() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && *runtime) return runtime;
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("velquo-" + std::to_string(getuid()));
  mkdir(dir.c_str(), 0700);
  // Someone else's folder (or a link planted there) would let them hold our lock.
  struct stat info {};
  if (lstat(dir.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != getuid() ||
      (info.st_mode & 077) != 0) {
    return {};
  }
  return dir;
}

SingleInstance::SingleInstance(const std::filesystem::path& dir) {
  if (dir.empty()) return;
  std::filesystem::path file = dir / kLockName;
  // O_CLOEXEC: programs we start (a file manager, a browser) must not inherit the lock.
  handle_ = open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (handle_ < 0) return;
  if (flock(handle_, LOCK_EX | LOCK_NB) == 0) {
    state_ = State::Acquired;
    return;
  }
  state_ = errno == EWOULDBLOCK ? State::HeldByOther : State::Unavailable;
  close(handle_);
  handle_ = -1;
}

SingleInstance::~SingleInstance() {
  if (handle_ >= 0) close(handle_);
}

}  // namespace velquo
