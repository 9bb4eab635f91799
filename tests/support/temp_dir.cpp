#include "support/temp_dir.h"

#include <cstdlib>
#include <random>
#include <stdexcept>

#include "common/utf8_path.h"

namespace velquo::testing {

namespace {

void SetDataDirVariable(const std::string* value) {
  // The C library has no portable way to set a variable.
#ifdef _WIN32
  _putenv_s("VELQUO_DATA_DIR", value ? value->c_str() : "");
#else
  if (value) {
    setenv("VELQUO_DATA_DIR", value->c_str(), 1);
  } else {
    unsetenv("VELQUO_DATA_DIR");
  }
#endif
}

}  // namespace

TempDir::TempDir(std::string_view prefix) {
  std::random_device random;
  const std::filesystem::path base = std::filesystem::temp_directory_path();
  for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
    std::filesystem::path candidate =
        base / (std::string(prefix) + "-" + std::to_string(random() % 1000000000u));
    // create_directory is false when the name is taken: another try with another name.
    if (std::filesystem::create_directory(candidate)) path_ = candidate;
  }
  if (path_.empty()) {
    throw std::runtime_error("cannot create a temporary directory in " + base.string());
  }
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::replace);
  if (const char* saved = std::getenv("VELQUO_DATA_DIR")) savedDataDir_ = saved;
  const std::string value = path_.string();
  SetDataDirVariable(&value);
}

std::string TempDir::File(const std::string& name) const {
  return PathUtf8(path_ / Utf8Path(name));
}

TempDir::~TempDir() {
  // Put back what was there, so a directory made inside another leaves the outer one in force.
  SetDataDirVariable(savedDataDir_ ? &*savedDataDir_ : nullptr);
  std::error_code error;
  std::filesystem::remove_all(path_, error);
}

}  // namespace velquo::testing
