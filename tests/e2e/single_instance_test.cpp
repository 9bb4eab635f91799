// Starting Velquo while it runs: the second copy brings the running copy's main window
// forward and ends with 0; a killed copy does not block the next start.
#include <gtest/gtest.h>
#include <signal.h>

#include "tests/e2e/e2e_support.h"

namespace velquo {
namespace {

using namespace e2e;

// Window ids as xdotool prints them (decimal). A search walks the whole window tree and gives
// up with BadWindow when any window vanishes under it (a window closing, its frame), so
// an empty search proves nothing while windows come and go; absence is judged on a known id.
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

std::string ShownMainWindow() {
  std::vector<std::string> ids = Search({"--onlyvisible", "--class", "^MainWindow$"});
  return ids.empty() ? std::string() : ids.front();
}

// One window as the X server sees it, read by its id alone.
struct WindowLook {
  bool exists = false;
  bool viewable = false;
  std::string frame;  // the window manager's frame holding it: a new one means it was re-managed
};

WindowLook Look(const std::string& id) {
  WindowLook look;
  std::string out;
  if (Run({"xwininfo", "-id", id, "-tree", "-stats"}, &out) != 0) return look;
  look.exists = true;
  look.viewable = out.find("Map State: IsViewable") != std::string::npos;
  const std::string label = "Parent window id: ";
  if (std::size_t at = out.find(label); at != std::string::npos) {
    at += label.size();
    look.frame = out.substr(at, out.find(' ', at) - at);
  }
  return look;
}

TEST(SingleInstanceE2eTest, ASecondStartBringsTheRunningWindowForwardAndEnds) {
  Process first({VELQUO_BINARY});
  std::string window;
  ASSERT_TRUE(WaitUntil([&] { return !(window = ShownMainWindow()).empty(); }, 30s));
  // Hidden behind the floating button (frame button 2), as an agent leaves it.
  ASSERT_TRUE(WaitUntil(
      [&] {
        Agent({"mousemove", "--window", window, "300", "20", "click", "1"});
        return WaitUntil([&] { return !Look(window).viewable; }, 2s);
      },
      20s));

  Process second({VELQUO_BINARY});
  EXPECT_EQ(second.Wait(30s), 0);
  // The running copy's window is back, the same window; no box asks anything.
  EXPECT_TRUE(WaitUntil([&] { return Look(window).viewable; }, 10s));
  EXPECT_EQ(ShownMainWindow(), window);
  EXPECT_TRUE(Search({"--onlyvisible", "--class", "^MsgBox_Ex$"}).empty());
  EXPECT_TRUE(Search({"--onlyvisible", "--name", "^友情提醒:$"}).empty());
  EXPECT_TRUE(first.Running()) << "the first copy ended with " << first.Wait(0ms);

  // Shown already: a further start leaves it where and as it is.
  const WindowLook before = Look(window);
  Process third({VELQUO_BINARY});
  EXPECT_EQ(third.Wait(30s), 0);
  EXPECT_EQ(Look(window).frame, before.frame);
  EXPECT_TRUE(Look(window).viewable);

  // Subcommands take no lock: they run beside the desktop program.
  std::string out;
  EXPECT_EQ(e2e::Run({VELQUO_BINARY, "list"}, &out), 0);

  first.Kill(SIGKILL);
  first.Wait(30s);
  ASSERT_TRUE(WaitUntil([&] { return !Look(window).exists; }, 30s));
  Process fourth({VELQUO_BINARY});
  EXPECT_TRUE(WaitUntil([] { return !ShownMainWindow().empty(); }, 30s));
  EXPECT_TRUE(fourth.Running());
}

}  // namespace
}  // namespace velquo
