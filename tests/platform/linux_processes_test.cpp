/*
 * Tests ImagePath on the running process, which must match the canonical /proc/self/exe, and on
 * pids 0, -1 and one no live process holds.
 */
#include "platform/x11/linux_processes.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

namespace velquo {
namespace {

TEST(LinuxProcessesTest, ReadsTheImagePathOfALiveProcessOnly) {
  LinuxProcesses processes;
  EXPECT_EQ(processes.ImagePath(getpid()), std::filesystem::canonical("/proc/self/exe").string());
  EXPECT_EQ(processes.ImagePath(0), "");
  EXPECT_EQ(processes.ImagePath(-1), "");
  EXPECT_EQ(processes.ImagePath(0x3fffffff), "");
}

}  // namespace
}  // namespace velquo
