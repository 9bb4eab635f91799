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
  EXPECT_FALSE(EnsureDataDir(base / "file", &error));
  EXPECT_NE(error.find("file"), std::string::npos);
}

}  // namespace
}  // namespace velquo
