#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace velquo::testing {

// A fresh directory under the system temporary directory, removed with the object; also the
// data directory (VELQUO_DATA_DIR) while it lives.
class TempDir {
 public:
  explicit TempDir(std::string_view prefix = "velquo");
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // The UTF-8 path of `name` (UTF-8) inside, as phrases and file columns hold paths.
  std::string File(const std::string& name) const;

 private:
  std::filesystem::path path_;
  std::optional<std::string> savedDataDir_;
};

}  // namespace velquo::testing
