// Starting Velquo while it runs: the second copy is refused with the system message box and
// ends with 0, the first keeps running; a killed copy does not block the next start.
#include <gtest/gtest.h>
#include <signal.h>

#include "tests/e2e/e2e_support.h"

namespace velquo {
namespace {

using namespace e2e;

std::vector<std::string> Search(const std::vector<std::string>& how) {
  std::vector<std::string> args = {"search"};
  args.insert(args.end(), how.begin(), how.end());
  std::string out;
  Agent(args, &out);
  std::vector<std::string> ids;
  std::size_t start = 0;
  for (std::size_t end; (end = out.find('\n', start)) != std::string::npos; start = end + 1) {
    ids.push_back(out.substr(start, end - start));
  }
  return ids;
}

bool MainWindowShown() {
  return !Search({"--onlyvisible", "--class", "^MainWindow$"}).empty();
}

TEST(SingleInstanceE2eTest, ASecondCopyIsRefusedAndTheFirstKeepsRunning) {
  Process first({VELQUO_BINARY});
  ASSERT_TRUE(WaitUntil(MainWindowShown, 30s));

  Process second({VELQUO_BINARY});
  std::vector<std::string> box;
  ASSERT_TRUE(WaitUntil(
      [&] {
        box = Search({"--onlyvisible", "--name", "^友情提醒:$"});
        return !box.empty();
      },
      30s));
  EXPECT_TRUE(second.Running());  // it waits for the agent
  // The agent confirms the box (focus it, press Enter) until the second copy has gone.
  EXPECT_TRUE(WaitUntil(
      [&] {
        box = Search({"--onlyvisible", "--name", "^友情提醒:$"});
        if (!box.empty()) Agent({"windowactivate", "--sync", box.front(), "key", "Return"});
        return second.Wait(500ms) != -1;
      },
      30s));
  EXPECT_EQ(second.Wait(0ms), 0);

  EXPECT_TRUE(first.Running()) << "the first copy ended with " << first.Wait(0ms);
  EXPECT_TRUE(WaitUntil(MainWindowShown, 10s));

  // Subcommands take no lock: they run beside the desktop program.
  std::string out;
  EXPECT_EQ(e2e::Run({VELQUO_BINARY, "list"}, &out), 0);

  first.Kill(SIGKILL);
  first.Wait(30s);
  ASSERT_TRUE(WaitUntil([] { return !MainWindowShown(); }, 30s));
  Process third({VELQUO_BINARY});
  EXPECT_TRUE(WaitUntil(MainWindowShown, 30s));
  EXPECT_TRUE(third.Running());
}

}  // namespace
}  // namespace velquo
