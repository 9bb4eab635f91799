#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/e2e/e2e_support.h"

namespace velquo::e2e {

struct PhraseRow {
  std::string content;
  std::string file;  // file column as stored
};

struct AppRow {
  std::string name;
  std::string cmd = "未设置";
  std::string follow = "";
  std::string profile = "";  // paste profile: "browser", "gtk-chat", "mail", "plain"; "": by window
};

std::string Str(int v);
// The clipboard's text, as another program reads it.
std::string ClipboardText();

// Velquo started on a library of the caller's own, at the left edge of the screen, with the
// agent's gestures on its windows. Tests and benchmarks share it.
class VelquoDesk {
 public:
  // A library of one category holding `phrases` (cards in this order) and the applications
  // `apps`, written before Velquo starts so that nothing is seeded. False when it failed.
  bool MakeLibrary(const std::vector<PhraseRow>& phrases, const std::vector<AppRow>& apps);
  // Starts Velquo and waits until its first card is painted; false when it never was.
  bool StartVelquo();

  // A screen point on card `card` of the phrase list, `x` pixels from the list's left edge.
  Point OnCard(int card, int x) const;
  static Point InputBoxOf(const ChatClient& chat);
  // Presses on `from` and releases at `drop`, in one run of the agent.
  static bool Drag(Point from, Point drop);
  // The formats of the `count`th paste the client received (waiting for it).
  static std::map<std::string, std::string> WaitForPaste(const ChatClient& chat,
                                                         std::size_t count = 1);

  // Opens the settings window from the main window's menu; its id, 0 when it did not open.
  WindowId OpenSettings();
  // Turns on the switch at `at` of the settings window's first page and closes the window.
  bool FlipSwitch(Point at);
  // Clicks a point of a window given in its own pixels.
  static bool ClickIn(WindowId window, Point at);

  // Points of the settings window, in its own pixels.
  static constexpr Point kDoubleClickSwitch{457, 68};
  static constexpr Point kDockingSwitch{247, 107};
  static constexpr Point kFirstApplication{230, 137};
  static constexpr Point kCloseSettings{528, 20};

  // The fake chat client's program file name, as the application list knows it.
  const std::string app_ = std::filesystem::path(ChatClient::BinaryPath()).filename().string();
  const std::filesystem::path dir_ = TempDir() / "library";
  std::unique_ptr<Process> velquo_;
  WindowId main_ = 0;
};

// Each test on a Velquo of its own.
class VelquoDeskTest : public ::testing::Test, public VelquoDesk {
 protected:
  void TearDown() override { velquo_.reset(); }
};

}  // namespace velquo::e2e
