/*
 * Each class puts the disk into one refusing state when built and restores it when destroyed.
 * WhileDiskRefuses builds one of the two in an optional, so the refusal lasts only for the call to
 * write.
 */
#include "support/refused_writes.h"

#include <unistd.h>

#include <csignal>
#include <optional>
#include <system_error>

namespace velquo::testing {

namespace fs = std::filesystem;

FullDisk::FullDisk() {
  getrlimit(RLIMIT_FSIZE, &saved_);
  savedHandler_ = std::signal(SIGXFSZ, SIG_IGN);
  // The hard limit is kept, so the destructor can raise the soft limit back.
  const rlimit none{0, saved_.rlim_max};
  setrlimit(RLIMIT_FSIZE, &none);
}

FullDisk::~FullDisk() {
  setrlimit(RLIMIT_FSIZE, &saved_);
  std::signal(SIGXFSZ, savedHandler_);
}

ReadOnlyDataDir::ReadOnlyDataDir(fs::path dir) : dir_(std::move(dir)) {
  fs::permissions(dir_ / "data", fs::perms::owner_write | fs::perms::group_write,
                  fs::perm_options::remove);
  fs::permissions(dir_, fs::perms::owner_write | fs::perms::group_write, fs::perm_options::remove);
  // If the directory is still writable after its write bits were removed, the process is root; a
  // directory then takes the journal's name.
  if (access(dir_.c_str(), W_OK) == 0) {
    fs::permissions(dir_, fs::perms::owner_write, fs::perm_options::add);
    fs::create_directory(Journal());
  }
}

// Restores only the owner's write bit; the group bits removed in the constructor stay off.
ReadOnlyDataDir::~ReadOnlyDataDir() {
  fs::permissions(dir_, fs::perms::owner_write, fs::perm_options::add);
  fs::permissions(dir_ / "data", fs::perms::owner_write, fs::perm_options::add);
  std::error_code ignored;
  if (fs::is_directory(Journal(), ignored)) fs::remove(Journal(), ignored);
}

void WhileDiskRefuses(bool fullDisk, const fs::path& dataDir, const std::function<void()>& write) {
  std::optional<FullDisk> full;
  std::optional<ReadOnlyDataDir> readOnly;
  if (fullDisk) {
    full.emplace();
  } else {
    readOnly.emplace(dataDir);
  }
  write();
}

}  // namespace velquo::testing
