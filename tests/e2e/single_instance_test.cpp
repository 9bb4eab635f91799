// Starting Velquo while it runs: the second copy is refused with the system message box and
// ends with 0, the first keeps running with its window untouched; a killed copy does not block
// the next start.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <thread>

#include "tests/e2e/e2e_support.h"

namespace velquo {
namespace {

using namespace e2e;

// Window ids as xdotool prints them (decimal). A search walks the whole window tree and gives
// up with BadWindow when any window vanishes under it (the refused copy's box, its frame), so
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

std::string HexId(const std::string& decimalId) {
  char text[32];
  std::snprintf(text, sizeof text, "0x%llx", std::stoull(decimalId));
  return text;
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

bool ManagedByWindowManager(const std::string& id) {
  std::string out;
  Run({"xprop", "-root", "_NET_CLIENT_LIST"}, &out);
  return out.find(HexId(id) + ",") != std::string::npos ||
         out.find(HexId(id) + "\n") != std::string::npos;
}

// Every value a window's WM_STATE and _NET_WM_STATE take from now on, as xprop -spy reports
// them: hiding, withdrawing, minimising or dropping "above" each show up as a new line, however
// briefly they last.
class StateSpy {
 public:
  explicit StateSpy(const std::string& id)
      : file_(TempDir() / "state"),
        process_({"sh", "-c", R"(exec xprop -spy -id "$0" WM_STATE _NET_WM_STATE > "$1")", id,
                  file_.string()}) {}

  // xprop flushes its first report only once it listens for changes.
  bool WaitListening() {
    return WaitUntil([&] { return !Lines().empty(); }, 20s);
  }

  std::set<std::string> Lines() const {
    std::set<std::string> lines;
    std::ifstream in(file_);
    for (std::string line; std::getline(in, line);) lines.insert(line);
    return lines;
  }

  std::string Transcript() const {
    std::ifstream in(file_);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

 private:
  std::filesystem::path file_;
  Process process_;
};

TEST(SingleInstanceE2eTest, ASecondCopyIsRefusedAndTheFirstKeepsItsWindowAsItWas) {
  Process first({VELQUO_BINARY});
  std::string window;
  ASSERT_TRUE(WaitUntil([&] { return !(window = ShownMainWindow()).empty(); }, 30s));
  const WindowLook before = Look(window);
  ASSERT_TRUE(before.viewable);
  StateSpy spy(window);
  ASSERT_TRUE(spy.WaitListening());
  const std::set<std::string> states = spy.Lines();
  ASSERT_TRUE(states.count("_NET_WM_STATE(ATOM) = _NET_WM_STATE_ABOVE")) << spy.Transcript();

  Process second({VELQUO_BINARY});
  std::vector<std::string> box;
  ASSERT_TRUE(WaitUntil(
      [&] {
        box = Search({"--onlyvisible", "--name", "^友情提醒:$"});
        return !box.empty();
      },
      30s));
  EXPECT_TRUE(second.Running());  // it waits for the agent
  // The box is seen: above others, and the topmost of every managed window.
  EXPECT_TRUE(WaitUntil(
      [&] {
        std::string stacking;
        e2e::Run({"xprop", "-root", "_NET_CLIENT_LIST_STACKING"}, &stacking);
        while (!stacking.empty() && (stacking.back() == '\n' || stacking.back() == ' ')) {
          stacking.pop_back();
        }
        const std::string top = stacking.substr(stacking.find_last_of(", ") + 1);
        std::string state;
        e2e::Run({"xprop", "-id", box.front(), "_NET_WM_STATE"}, &state);
        return top == HexId(box.front()) && state.find("_NET_WM_STATE_ABOVE") != std::string::npos;
      },
      10s))
      << "the refusal box is not the topmost window";
  // The agent confirms the box (focus it, press Enter) until the second copy has gone; the
  // first window is looked at all along.
  bool alwaysViewable = true;
  EXPECT_TRUE(WaitUntil(
      [&] {
        alwaysViewable = alwaysViewable && Look(window).viewable;
        if (!second.Running()) return true;
        Agent({"windowactivate", "--sync", box.front(), "key", "Return"});
        return second.Wait(500ms) != -1;
      },
      30s));
  EXPECT_EQ(second.Wait(0ms), 0);
  // Once the window manager has let go of the box it has also chosen where focus goes next;
  // the spy gets a moment to write down whatever that did to the first window.
  EXPECT_TRUE(WaitUntil([&] { return !ManagedByWindowManager(box.front()); }, 30s));
  std::this_thread::sleep_for(500ms);

  EXPECT_TRUE(first.Running()) << "the first copy ended with " << first.Wait(0ms);
  const WindowLook after = Look(window);
  EXPECT_TRUE(alwaysViewable && after.viewable);
  EXPECT_EQ(after.frame, before.frame) << "the first window was unmapped and managed anew";
  EXPECT_EQ(spy.Lines(), states) << "the first window's state changed:\n" << spy.Transcript();
  EXPECT_EQ(ShownMainWindow(), window);

  // Subcommands take no lock: they run beside the desktop program.
  std::string out;
  EXPECT_EQ(e2e::Run({VELQUO_BINARY, "list"}, &out), 0);

  first.Kill(SIGKILL);
  first.Wait(30s);
  ASSERT_TRUE(WaitUntil([&] { return !Look(window).exists; }, 30s));
  Process third({VELQUO_BINARY});
  EXPECT_TRUE(WaitUntil([] { return !ShownMainWindow().empty(); }, 30s));
  EXPECT_TRUE(third.Running());
}

}  // namespace
}  // namespace velquo
