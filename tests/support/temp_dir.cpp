#include "support/temp_dir.h"

#include <stdlib.h>

#include <stdexcept>

namespace velquo::testing {

TempDir::TempDir(std::string_view prefix) {
  std::string pattern =
      (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
  if (mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("cannot create a temporary directory from " + pattern);
  }
  path_ = pattern;
  if (const char* saved = getenv("VELQUO_DATA_DIR")) savedDataDir_ = saved;
  setenv("VELQUO_DATA_DIR", path_.c_str(), 1);
}

TempDir::~TempDir() {
  // Put back what was there, so a directory made inside another leaves the outer one in force.
  if (savedDataDir_) {
    setenv("VELQUO_DATA_DIR", savedDataDir_->c_str(), 1);
  } else {
    unsetenv("VELQUO_DATA_DIR");
  }
  std::error_code error;
  std::filesystem::remove_all(path_, error);
}

}  // namespace velquo::testing
