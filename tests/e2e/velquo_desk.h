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
};

std::string Str(int v);
// The clipboard's text, as another program reads it.
std::string ClipboardText();

// Velquo started on a library of the test's own, at the left edge of the screen, with the
// agent's gestures on its windows.
class VelquoDesk : public ::testing::Test {
 protected:
  void TearDown() override;

  // A library of one category holding `phrases` (cards in this order) and the applications
  // `apps`, written before Velquo starts so that nothing is seeded.
  void MakeLibrary(const std::vector<PhraseRow>& phrases, const std::vector<AppRow>& apps);
  // Starts Velquo and waits until its first card is painted.
  void StartVelquo();

  // A screen point on card `card` of the phrase list, `x` pixels from the list's left edge.
  Point OnCard(int card, int x) const;
  static Point InputBoxOf(const ChatClient& chat);
  // Presses on `from` and releases at `drop`, in one run of the agent.
  static bool Drag(Point from, Point drop);
  // The formats of the `count`th paste the client received (waiting for it).
  static std::map<std::string, std::string> WaitForPaste(const ChatClient& chat,
                                                         std::size_t count = 1);

  // Opens the settings window from the main window's menu; its id.
  WindowId OpenSettings();
  // Clicks a point of a window given in its own pixels.
  static bool ClickIn(WindowId window, Point at);

  // The fake chat client's program file name, as the application list knows it.
  const std::string app_ = std::filesystem::path(ChatClient::BinaryPath()).filename().string();
  const std::filesystem::path dir_ = TempDir() / "library";
  std::unique_ptr<Process> velquo_;
  WindowId main_ = 0;
};

}  // namespace velquo::e2e
