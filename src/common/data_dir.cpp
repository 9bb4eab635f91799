/*
 * Finds and prepares the directory for the program's data. ResolveDataDir takes the first
 * available of: the command-line value, VELQUO_DATA_DIR, a writable program directory that is not
 * installed, and the per-user directory. Before creating anything, EnsureDataDir records the
 * outermost directory it is about to create. RemoveCreatedDirs uses that record to undo exactly
 * that chain.
 */
#include "common/data_dir.h"

#include <system_error>

#include "common/environment.h"
#include "common/os_services.h"

namespace velquo {

namespace {

// An installed program (bin/ beside share/applications/velquo.desktop) keeps its data per user
// even where it could write beside itself: run by root, or installed under a home directory.
bool IsInstalled(const std::filesystem::path& programDir) {
  std::error_code ec;
  return std::filesystem::exists(
      programDir.parent_path() / "share" / "applications" / "velquo.desktop", ec);
}

// "a/b/" names the directory "a/b": its parent is "a".
std::filesystem::path WithoutTrailingSlash(const std::filesystem::path& dir) {
  // A root such as / has no relative path and is returned as it is.
  return dir.has_filename() || !dir.has_relative_path() ? dir : dir.parent_path();
}

}  // namespace

std::filesystem::path ProgramDir() {
  std::filesystem::path exe = ExecutablePath();
  std::error_code ec;
  // Falls back to the working directory, which is empty when ec is set.
  if (exe.empty()) return std::filesystem::current_path(ec);
  return exe.parent_path();
}

std::filesystem::path ResolveDataDir(const std::string& commandLineDir) {
  if (!commandLineDir.empty()) return commandLineDir;
  if (std::string dir = EnvValue("VELQUO_DATA_DIR"); !dir.empty()) return dir;
  std::filesystem::path program = ProgramDir();
  if (!program.empty() && !IsInstalled(program) && IsWritableDir(program)) return program;
  return PerUserDataDir();
}

bool EnsureDataDir(const std::filesystem::path& dir, std::string* error,
                   std::filesystem::path* created) {
  std::error_code ec;
  if (created) {
    created->clear();
    // Walks upward while the level is missing, so the last assignment is the outermost. Example:
    // with only /x existing, /x/a/b gives /x/a/b and then /x/a.
    for (std::filesystem::path missing = WithoutTrailingSlash(dir);
         !missing.empty() && !std::filesystem::exists(missing, ec);
         missing = missing.parent_path()) {
      *created = missing;
    }
  }
  std::filesystem::create_directories(dir, ec);
  if (!ec && std::filesystem::is_directory(dir, ec)) return true;
  if (error) {
    *error = "数据目录无法创建：" + dir.string();
    if (ec) *error += "（" + ec.message() + "）";
  }
  return false;
}

void RemoveCreatedDirs(const std::filesystem::path& dir, const std::filesystem::path& created) {
  if (created.empty()) return;
  std::error_code ec;
  for (std::filesystem::path level = WithoutTrailingSlash(dir); !level.empty();
       level = level.parent_path()) {
    // Stops at the first level that is not removed, such as one that still has contents, or right
    // after removing created.
    if (!std::filesystem::remove(level, ec) || level == created) return;
  }
}

}  // namespace velquo
