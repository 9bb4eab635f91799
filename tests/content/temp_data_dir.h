#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>

namespace velquo::testing {

// A fresh temporary directory that is also the program's data directory (VELQUO_DATA_DIR)
// while it lives; removed afterwards.
class TempDataDir {
 public:
  TempDataDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "velquo-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
    setenv("VELQUO_DATA_DIR", path_.c_str(), 1);
  }
  ~TempDataDir() {
    unsetenv("VELQUO_DATA_DIR");
    std::error_code error;
    std::filesystem::remove_all(path_, error);
  }
  TempDataDir(const TempDataDir&) = delete;
  TempDataDir& operator=(const TempDataDir&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace velquo::testing
