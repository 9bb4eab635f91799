/*
 * Checks how the data folder is chosen and made. ResolveDataDir prefers an explicit argument, then
 * a non-empty VELQUO_DATA_DIR, then ProgramDir. EnsureDataDir creates missing parents and can
 * report the topmost folder it made, and RemoveCreatedDirs takes folders back up to that one while
 * they are empty. The fixture saves VELQUO_DATA_DIR before each test and restores it afterwards.
 */
#include "common/data_dir.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>

#include "support/temp_dir.h"

namespace velquo {
namespace {

class DataDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* saved = getenv("VELQUO_DATA_DIR");
    if (saved) saved_ = saved;
    // hadValue_ separates an unset variable from one set to empty, so TearDown unsets it instead
    // of writing back an empty value.
    hadValue_ = saved != nullptr;
  }
  void TearDown() override {
    if (hadValue_) {
      setenv("VELQUO_DATA_DIR", saved_.c_str(), 1);
    } else {
      unsetenv("VELQUO_DATA_DIR");
    }
  }
  std::string saved_;
  bool hadValue_ = false;
};

TEST_F(DataDirTest, CommandLineThenEnvironmentThenProgramDir) {
  setenv("VELQUO_DATA_DIR", "/tmp/from-env", 1);
  EXPECT_EQ(ResolveDataDir("/tmp/from-cli"), "/tmp/from-cli");
  EXPECT_EQ(ResolveDataDir(), "/tmp/from-env");
  // An empty value counts as unset, so resolution falls through to the program's folder.
  setenv("VELQUO_DATA_DIR", "", 1);
  // The test binary's own directory is writable in a build tree.
  EXPECT_EQ(ResolveDataDir(), ProgramDir());
}

TEST_F(DataDirTest, EnsureCreatesNestedDirsAndRefusesAFile) {
  testing::TempDir temp;
  const std::filesystem::path base = temp.path();
  std::string error;
  EXPECT_TRUE(EnsureDataDir(base / "a" / "b", &error));
  EXPECT_TRUE(std::filesystem::is_directory(base / "a" / "b"));
  std::ofstream(base / "file") << "x";
  // A path naming an existing file fails, and the error text is expected to contain "file", which
  // the path itself holds.
  EXPECT_FALSE(EnsureDataDir(base / "file", &error));
  EXPECT_NE(error.find("file"), std::string::npos);
}

TEST_F(DataDirTest, TheDirectoriesEnsureCreatedAreTakenBackOnlyWhileEmpty) {
  testing::TempDir temp;
  const std::filesystem::path base = temp.path();
  std::string error;
  std::filesystem::path created;
  ASSERT_TRUE(EnsureDataDir(base / "a" / "b" / "c/", &error, &created));
  // Only base existed, so created is the highest new folder, base/a; the trailing slash adds no
  // extra level.
  EXPECT_EQ(created, base / "a");
  ASSERT_TRUE(EnsureDataDir(base / "a" / "b" / "c", &error, &created));
  EXPECT_TRUE(created.empty());  // all there already

  std::ofstream(base / "a" / "kept") << "x";
  // Removal stops at a because a still holds kept; the empty b and c beneath it are removed.
  RemoveCreatedDirs(base / "a" / "b" / "c/", base / "a");
  EXPECT_FALSE(std::filesystem::exists(base / "a" / "b"));
  EXPECT_TRUE(std::filesystem::exists(base / "a" / "kept"));
  std::filesystem::remove(base / "a" / "kept");
  RemoveCreatedDirs(base / "a", base / "a");
  EXPECT_FALSE(std::filesystem::exists(base / "a"));
  EXPECT_TRUE(std::filesystem::exists(base));
}

}  // namespace
}  // namespace velquo
