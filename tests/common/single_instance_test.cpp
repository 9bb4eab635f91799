/*
 * Checks SingleInstance, which tries to take a lock in a given folder when it is constructed and
 * reports Acquired, HeldByOther or Unavailable through state(). The lock lasts as long as the
 * holding object and its process, so a killed holder leaves nothing stale. RuntimeDir chooses the
 * folder; when XDG_RUNTIME_DIR is unset it falls back to a per-user folder under TMPDIR, and it
 * refuses a folder that others can write.
 */
#include "common/single_instance.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "support/temp_dir.h"

namespace velquo {
namespace {

namespace fs = std::filesystem;
using State = SingleInstance::State;

class SingleInstanceTest : public ::testing::Test {
 protected:
  testing::TempDir temp_;
  const fs::path dir_ = temp_.path();
};

TEST_F(SingleInstanceTest, OneCopyHoldsTheLockUntilItEnds) {
  {
    SingleInstance first(dir_);
    EXPECT_EQ(first.state(), State::Acquired);
    // The lock file has this fixed name inside the given folder.
    EXPECT_TRUE(fs::exists(dir_ / "MlVHisH4oAlKPmYD"));
    SingleInstance second(dir_);
    EXPECT_EQ(second.state(), State::HeldByOther);
    // A refused second attempt leaves the first holder's state unchanged.
    EXPECT_EQ(first.state(), State::Acquired);
  }
  SingleInstance again(dir_);
  EXPECT_EQ(again.state(), State::Acquired);
}

TEST_F(SingleInstanceTest, AKilledCopyLeavesNoStaleLock) {
  // The pipe lets the child report whether it got the lock before the parent probes it.
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    SingleInstance held(dir_);
    char byte = held.state() == State::Acquired ? 'y' : 'n';
    [[maybe_unused]] ssize_t n = write(ready[1], &byte, 1);
    // pause keeps the child holding the lock until SIGKILL arrives, so no destructor runs.
    pause();
    _exit(0);
  }
  char byte = 0;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  EXPECT_EQ(byte, 'y');
  EXPECT_EQ(SingleInstance(dir_).state(), State::HeldByOther);
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  // Once the killed child is reaped the lock is free again, so the release comes from the process
  // ending and not from cleanup code.
  EXPECT_EQ(SingleInstance(dir_).state(), State::Acquired);
  close(ready[0]);
  close(ready[1]);
}

TEST_F(SingleInstanceTest, WithoutARuntimeDirectoryAPrivateFolderIsUsed) {
  const char* saved = std::getenv("XDG_RUNTIME_DIR");
  std::string savedRuntime = saved ? saved : "";
  const char* savedTmp = std::getenv("TMPDIR");
  std::string savedTmpDir = savedTmp ? savedTmp : "";
  unsetenv("XDG_RUNTIME_DIR");
  setenv("TMPDIR", dir_.c_str(), 1);

  fs::path runtime = SingleInstance::RuntimeDir();
  EXPECT_EQ(runtime, dir_ / ("velquo-" + std::to_string(getuid())));
  // The fallback folder is created owner-only: read, write and execute for the user, nothing for
  // others.
  EXPECT_EQ(fs::status(runtime).permissions() & fs::perms::all, fs::perms::owner_all);
  // A folder that others may write into is not trusted with the lock.
  chmod(runtime.c_str(), 0777);
  EXPECT_EQ(SingleInstance::RuntimeDir(), fs::path());
  // An empty RuntimeDir makes construction report Unavailable instead of attempting a lock.
  EXPECT_EQ(SingleInstance(SingleInstance::RuntimeDir()).state(), State::Unavailable);

  if (saved) setenv("XDG_RUNTIME_DIR", savedRuntime.c_str(), 1);
  if (savedTmp) {
    setenv("TMPDIR", savedTmpDir.c_str(), 1);
  } else {
    unsetenv("TMPDIR");
  }
}

}  // namespace
}  // namespace velquo
