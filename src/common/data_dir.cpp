#include "common/data_dir.h"

#include <unistd.h>

#include <system_error>

#include "common/environment.h"

namespace velquo {

namespace {

// An installed program (bin/ beside share/applications/velquo.desktop) keeps its data per user
// even where it could write beside itself: run by root, or installed under a home directory.
bool IsInstalled(const std::filesystem::path& programDir) {
  std::error_code ec;
  return std::filesystem::exists(
      programDir.parent_path() / "share" / "applications" / "velquo.desktop", ec);
}

}  // namespace

std::filesystem::path ProgramDir() {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return std::filesystem::current_path(ec);
  return exe.parent_path();
}

std::filesystem::path ResolveDataDir(const std::string& commandLineDir) {
  if (!commandLineDir.empty()) return commandLineDir;
  if (std::string dir = EnvValue("VELQUO_DATA_DIR"); !dir.empty()) return dir;
  std::filesystem::path program = ProgramDir();
  if (!program.empty() && !IsInstalled(program) && access(program.c_str(), W_OK) == 0) {
    return program;
  }
  std::filesystem::path base = EnvValue("XDG_DATA_HOME");
  if (base.empty() || base.is_relative()) {
    base = std::filesystem::path(EnvValue("HOME")) / ".local/share";
  }
  return base / "velquo";
}

bool EnsureDataDir(const std::filesystem::path& dir, std::string* error) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (!ec && std::filesystem::is_directory(dir, ec)) return true;
  if (error) {
    *error = "数据目录无法创建：" + dir.string();
    if (ec) *error += "（" + ec.message() + "）";
  }
  return false;
}

}  // namespace velquo
