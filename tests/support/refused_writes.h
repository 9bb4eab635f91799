#pragma once

#include <sys/resource.h>

#include <filesystem>
#include <functional>

namespace velquo::testing {

// No byte can be added to any file of this process, as on a full disk: the file size limit
// set to 0, with SIGXFSZ ignored so that the write fails instead of ending the process. SQLite
// meets it where a full disk stops it, at the first write of its journal, before the database
// file is touched, and fails the statement just as for ENOSPC. It works for any user, root too.
class FullDisk {
 public:
  FullDisk();
  ~FullDisk();
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;

 private:
  rlimit saved_{};
  void (*savedHandler_)(int) = nullptr;
};

// The data directory and its database file `data` made read-only. SQLite then cannot create
// its journal there and refuses the write. Root passes any mode bits; there a directory takes
// the journal's name, which fails its creation the same way.
class ReadOnlyDataDir {
 public:
  explicit ReadOnlyDataDir(std::filesystem::path dir);
  ~ReadOnlyDataDir();
  ReadOnlyDataDir(const ReadOnlyDataDir&) = delete;
  ReadOnlyDataDir& operator=(const ReadOnlyDataDir&) = delete;

 private:
  std::filesystem::path Journal() const { return dir_ / "data-journal"; }

  std::filesystem::path dir_;
};

// Runs `write` while the disk refuses it: full when `fullDisk`, else `dataDir` read-only.
void WhileDiskRefuses(bool fullDisk, const std::filesystem::path& dataDir,
                      const std::function<void()>& write);

}  // namespace velquo::testing
