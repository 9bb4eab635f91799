/*
 * Supplies the system services for Linux from procfs, access(), the XDG data variables,
 * malloc_trim and iconv. A GB18030 length is found by converting into a scratch buffer and
 * counting the bytes written. Each thread keeps its own converter, opened on first use; when it
 * could not be opened, the UTF-8 length stands in.
 */
#include "common/os_services.h"

#include <iconv.h>
#include <malloc.h>
#include <unistd.h>

#include <cerrno>

#include "common/environment.h"

namespace velquo {

namespace {

// One converter per thread: iconv descriptors carry shift state and must not be shared.
class Gb18030Converter {
 public:
  Gb18030Converter() : cd_(iconv_open("GB18030", "UTF-8")) {}
  ~Gb18030Converter() {
    if (valid()) iconv_close(cd_);
  }
  Gb18030Converter(const Gb18030Converter&) = delete;
  Gb18030Converter& operator=(const Gb18030Converter&) = delete;

  bool valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  std::size_t Length(std::string_view utf8) {
    // Resets any shift state left over from a previous call on this thread.
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(utf8.data());
    std::size_t inLeft = utf8.size();
    std::size_t total = 0;
    char buffer[1024];
    while (inLeft > 0) {
      char* out = buffer;
      std::size_t outLeft = sizeof buffer;
      std::size_t rc = iconv(cd_, &in, &inLeft, &out, &outLeft);
      total += sizeof buffer - outLeft;
      // Only E2BIG means the buffer filled with input still left; success or any other error ends
      // the count with what was converted so far.
      if (rc != static_cast<std::size_t>(-1) || errno != E2BIG) break;
    }
    return total;
  }

 private:
  iconv_t cd_;
};

}  // namespace

std::filesystem::path ExecutablePath() {
  std::error_code ec;
  return std::filesystem::read_symlink("/proc/self/exe", ec);
}

bool IsWritableDir(const std::filesystem::path& dir) {
  return access(dir.c_str(), W_OK) == 0;
}

std::filesystem::path PerUserDataDir() {
  std::filesystem::path base = EnvValue("XDG_DATA_HOME");
  if (base.empty() || base.is_relative()) {
    // An unset HOME gives the relative path .local/share/velquo.
    base = std::filesystem::path(EnvValue("HOME")) / ".local/share";
  }
  return base / "velquo";
}

void ReleaseFreeMemory() { malloc_trim(0); }

std::size_t Gb18030RunLength(std::string_view run) {
  thread_local Gb18030Converter converter;
  return converter.valid() ? converter.Length(run) : run.size();
}

}  // namespace velquo
