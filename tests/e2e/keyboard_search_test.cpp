// Keyboard search on a real desktop: the hotkey grabbed on the X server (and refused while
// another program holds it), then Velquo itself: hotkey, a few letters, Enter into the chat
// window; Escape back to it.
#include <gtest/gtest.h>

#include <thread>

#include "aids/hotkey_search.h"
#include "common/serial_worker.h"
#include "content/chat_format.h"
#include "delivery/keys.h"
#include "platform/fake/fake_processes.h"
#include "platform/fake/fake_shell.h"
#include "platform/fake/fake_ui_thread.h"
#include "platform/fake/fake_window_system.h"
#include "platform/x11/x11_desktop.h"
#include "store/keyboard_search.h"
#include "store/phrase_store.h"
#include "tests/e2e/other_grab.h"
#include "tests/e2e/velquo_desk.h"

namespace velquo {
namespace {

using namespace e2e;

// Only the hotkey is real here: X11Desktop grabs keys on the display, while windows, processes,
// the shell and the UI thread are fakes, so the test observes the toasts and the openPopup count.
TEST(KeyboardSearchE2eTest, AHotkeyAnotherProgramHoldsIsReportedAndOneFreeIsPressedInEveryLockState) {
  PhraseStore store;
  ASSERT_TRUE(store.StartUp(TempDir()));
  FakeWindowSystem windows;
  FakeProcesses processes;
  FakeUiThread ui;
  FakeShell shell;
  TargetApps targets(windows, processes, store, ui, shell);
  KeyboardSearch search(store, KeyboardSearch::Today);
  SerialWorker worker;
  X11Desktop desktop(ui);
  HotkeySearch aid({desktop.Hotkey(), windows, targets, store, search, shell, ui, worker});
  int opened = 0;
  aid.openPopup = [&](const TargetRecord&) { ++opened; };
  {
    // Holds Ctrl+Alt+Space only inside this scope; leaving it closes the other connection and
    // frees the key.
    OtherGrab other;
    ASSERT_TRUE(other.Ok());
    aid.Start();
    // The refused grab surfaces as a toast carrying kTakenNotice.
    ASSERT_FALSE(shell.Toasts().empty());
    EXPECT_EQ(shell.Toasts().back().text, HotkeySearch::kTakenNotice);
  }
  // Free again: held, and pressed whatever CapsLock and NumLock say.
  aid.SetEnabled(true);
  // The second and third sequences turn CapsLock or NumLock on around the hotkey and back off
  // after it, so the grab must match with that lock bit set, and each case leaves the lock state
  // as it found it.
  for (const std::vector<std::string>& keys :
       {std::vector<std::string>{"key", "ctrl+alt+space"},
        {"key", "Caps_Lock", "key", "ctrl+alt+space", "key", "Caps_Lock"},
        {"key", "Num_Lock", "key", "ctrl+alt+space", "key", "Num_Lock"}}) {
    const int before = opened;
    ASSERT_TRUE(Agent(keys));
    // The popup request reaches openPopup through the fake UI thread, so its pending tasks are run
    // while the wait polls; keys[1] names the failing case.
    EXPECT_TRUE(WaitUntil([&] { return opened > before; }, 5s, [&] { ui.RunPending(); }))
        << keys[1];
  }
  // Lets the serial worker go idle before the test's locals are destroyed.
  worker.WaitIdle();
}

class KeyboardSearchDeskTest : public VelquoDeskTest {
 protected:
  void SetUp() override {
    // The app is registered with the 回车键 post-action, which the paste test expects as an Enter
    // press after the paste.
    ASSERT_TRUE(MakeLibrary({{"您好，请稍等", ""},
                             {"您的快递已发出，请注意查收", ""},
                             {"快递单号稍后发您", ""}},
                            {{app_, "回车键"}}));
    ASSERT_TRUE(StartVelquo());
    chat_ = std::make_unique<ChatClient>(
        ChatClient::Options{.windowClass = "WeChatMainWndForPC", .geometry = {420, 150, 1020, 600}});
    ASSERT_TRUE(chat_->WaitReady());
    const Point input = InputBoxOf(*chat_);
    // A click in the input box gives the chat window the focus, so there is a window for the popup
    // to hand the focus back to.
    ASSERT_TRUE(Agent({"mousemove", "--sync", Str(input.x), Str(input.y), "click", "1"}));
    ASSERT_TRUE(WaitUntil([&] { return FocusedTopLevel() == chat_->window(); }, 5s));
  }

  // The client window holding the keyboard focus.
  WindowId FocusedTopLevel() {
    std::string out;
    // A failed agent call or empty output yields 0, which matches no real window.
    if (!Agent({"getwindowfocus"}, &out) || out.empty()) return 0;
    return std::stoull(out);
  }

  bool OpenPopup() {
    if (!Agent({"key", "ctrl+alt+space"})) return false;
    // Succeeds only once the SearchWindow holds the focus, so the keys typed next reach it.
    return WaitUntil([&] {
      const WindowId popup = FindByClass("SearchWindow");
      return popup != 0 && FocusedTopLevel() == popup;
    }, 10s);
  }

  std::unique_ptr<ChatClient> chat_;
};

TEST_F(KeyboardSearchDeskTest, HotkeyInitialsEnterPasteTheFirstMatchInTheChatFormatThenThePostAction) {
  ASSERT_TRUE(OpenPopup());
  ASSERT_TRUE(Agent({"type", "--delay", "50", "kd"}));
  // Gives the typed letters time to filter the list before Enter picks the first match.
  std::this_thread::sleep_for(300ms);
  ASSERT_TRUE(Agent({"key", "Return"}));

  const auto formats = WaitForPaste(*chat_);
  const std::string format(ChatFormatName(app_kind::kWeChat));
  ASSERT_TRUE(formats.count(format));
  // The phrase is expected in the chat format with a trailing CRLF.
  EXPECT_EQ(formats.at(format), Hex(BuildChatXml(app_kind::kWeChat, "您的快递已发出，请注意查收\r\n")));
  // Then the registered post-action: Enter pressed in the chat window.
  EXPECT_TRUE(WaitUntil([&] {
    const auto lines = chat_->Lines("");
    bool pasted = false;
    // Log lines are scanned in order, so a Return press (keysym ff0d in the fourth column) counts
    // only after a paste line.
    for (const auto& line : lines) {
      if (line[0] == "paste") pasted = true;
      if (pasted && line[0] == "key" && line[1] == "press" && line[3] == "ff0d") return true;
    }
    return false;
  }, 10s));
}

TEST_F(KeyboardSearchDeskTest, EscapeGivesTheFocusBackAndPastesNothing) {
  ASSERT_TRUE(OpenPopup());
  ASSERT_TRUE(Agent({"type", "--delay", "50", "kd"}));
  ASSERT_TRUE(Agent({"key", "Escape"}));
  EXPECT_TRUE(WaitUntil([&] { return FocusedTopLevel() == chat_->window(); }, 5s));
  // Waits long enough for a late paste to reach the log before checking that none came.
  std::this_thread::sleep_for(1s);
  EXPECT_TRUE(chat_->Lines("paste").empty());
}

// The key and switch the agent chose are kept in the library and honoured at the next start.
TEST_F(VelquoDeskTest, TheHotkeyChosenBeforeARestartIsTheOneGrabbed) {
  ASSERT_TRUE(MakeLibrary({{"您好，请稍等", ""}}, {}));
  // The hotkey is written straight into the library's setting table before the start, so only the
  // stored value can make Ctrl+Alt+K open the search.
  ASSERT_TRUE(e2e::Run({"sqlite3", (dir_ / "data").string(),
                        "CREATE TABLE setting (name TEXT PRIMARY KEY, value TEXT);"
                        "INSERT INTO setting VALUES ('search_hotkey', 'Ctrl键 + Alt键 + K键');"}) == 0);
  ASSERT_TRUE(StartVelquo());
  ASSERT_TRUE(Agent({"key", "ctrl+alt+k"}));
  EXPECT_TRUE(WaitUntil([&] { return FindByClass("SearchWindow") != 0; }, 10s));
}

}  // namespace
}  // namespace velquo
