/*
 * Keeps one in-memory file, created on the first call and rewritten for each input.
 */
#include "read_workbook.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>

namespace velquo::fuzz {

const std::string& InMemoryFile(std::string_view bytes) {
  static const int fd = memfd_create("workbook", 0);
  // Truncating first stops a shorter input keeping the last one's tail.
  if (fd < 0 || ftruncate(fd, 0) != 0 ||
      pwrite(fd, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size())) {
    std::abort();
  }
  static const std::string path = "/proc/self/fd/" + std::to_string(fd);
  return path;
}

}  // namespace velquo::fuzz
