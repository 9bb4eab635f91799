/*
 * Checks Autostart, which manages one desktop entry file at the path given to its constructor.
 * Enable writes the entry with an Exec line built by ExecArgument, Disable deletes it, and Enabled
 * reports only whether the file exists. EntryFile picks the default location from XDG_CONFIG_HOME
 * when it is absolute, and otherwise from HOME/.config. The tests work inside a TempDir and change
 * environment variables, putting HOME back at the end.
 */
#include "common/autostart.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "support/file_bytes.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace velquo {
namespace {

using testing::ReadFile;
using testing::RunProgram;
using testing::TempDir;

TEST(AutostartTest, TheEntryIsWrittenValidAndRemovedAndItsPresenceIsTheState) {
  TempDir dir;
  Autostart autostart(dir.path() / "config/autostart" / Autostart::kEntryName);
  EXPECT_FALSE(autostart.Enabled());
  std::string error;
  // The path holds a space, so the Exec value must come back quoted; the error text is printed if
  // enabling fails.
  ASSERT_TRUE(autostart.Enable("/opt/my apps/velquo", &error)) << error;
  EXPECT_TRUE(autostart.Enabled());
  const std::filesystem::path entry = dir.path() / "config/autostart/velquo.desktop";
  const std::string text = ReadFile(entry);
  EXPECT_NE(text.find("\nExec=\"/opt/my apps/velquo\"\n"), std::string::npos) << text;
  std::string complaints;
  // A well-formed entry makes desktop-file-validate exit 0 and print nothing; anything it writes
  // is captured and compared with an empty string.
  EXPECT_EQ(RunProgram({"desktop-file-validate", entry.string()}, &complaints), 0);
  EXPECT_EQ(complaints, "");
  // No .tmp file is left beside the entry after a successful write.
  EXPECT_FALSE(std::filesystem::exists(entry.string() + ".tmp"));

  ASSERT_TRUE(autostart.Enable("/usr/bin/velquo", &error));  // written again, not appended
  EXPECT_NE(ReadFile(entry).find("\nExec=/usr/bin/velquo\n"), std::string::npos);
  ASSERT_TRUE(autostart.Disable(&error)) << error;
  EXPECT_FALSE(autostart.Enabled());
  EXPECT_FALSE(std::filesystem::exists(entry));
  EXPECT_TRUE(autostart.Disable(&error));  // already off
}

TEST(AutostartTest, AFolderThatCannotBeMadeIsAnErrorAndNothingIsWritten) {
  TempDir dir;
  // A regular file named config blocks the creation of config/autostart, so Enable must fail with
  // a message and leave no entry.
  testing::WriteFile(dir.path() / "config", "a file where the folder should be");
  Autostart autostart(dir.path() / "config/autostart" / Autostart::kEntryName);
  std::string error;
  EXPECT_FALSE(autostart.Enable("/usr/bin/velquo", &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(autostart.Enabled());
}

// Each case traces one escaping rule. A % is doubled, and a space only adds quotes. A $, a
// backslash or a double quote forces quotes and gets a backslash, and every backslash is then
// doubled, so $ becomes \\$ inside the quotes.
TEST(AutostartTest, ExecArgumentsQuoteAndEscapeWhatTheDesktopWouldSplitOrExpand) {
  const std::pair<std::string, std::string> cases[] = {
      {"/usr/bin/velquo", "/usr/bin/velquo"},
      {"/opt/a b/velquo", "\"/opt/a b/velquo\""},
      {"/opt/100%/velquo", "/opt/100%%/velquo"},
      {"/opt/$x/velquo", "\"/opt/\\\\$x/velquo\""},
      {"/opt/a\\b/velquo", "\"/opt/a\\\\\\\\b/velquo\""},
      {"/opt/\"q\"/velquo", "\"/opt/\\\\\"q\\\\\"/velquo\""},
  };
  for (const auto& [path, arg] : cases) EXPECT_EQ(Autostart::ExecArgument(path), arg) << path;
}

TEST(AutostartTest, TheFolderComesFromXdgConfigHomeOrHome) {
  TempDir dir;
  // HOME is saved so the last line can restore it; XDG_CONFIG_HOME is left unset at the end.
  const std::string savedHome = getenv("HOME") ? getenv("HOME") : "";
  const std::string home = dir.File("home");
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_CONFIG_HOME", dir.File("config").c_str(), 1);
  EXPECT_EQ(Autostart::EntryFile(), dir.path() / "config/autostart/velquo.desktop");
  setenv("XDG_CONFIG_HOME", "relative", 1);  // a relative folder is not to be used
  EXPECT_EQ(Autostart::EntryFile(), dir.path() / "home/.config/autostart/velquo.desktop");
  unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(Autostart::EntryFile(), dir.path() / "home/.config/autostart/velquo.desktop");
  setenv("HOME", savedHome.c_str(), 1);
}

}  // namespace
}  // namespace velquo
