/*
 * Tests SelectionMatcher, which searches phrases for text the agent drag-selects in an application
 * registered as a target. The fixture lays out the registered chat window with a transcript child,
 * an unregistered editor, and our main and results windows. It builds matchers through Ports over
 * a fake clipboard, a CopyingInput synth, a fake mouse hook and key watcher, and a SerialWorker
 * lane. Fire feeds mouse events, optionally making a selection after each press, then drains the
 * lane so every search it started has ended before the assertions. Other tests cover the CapsLock
 * double-tap toggle, suspension while the editor is open, and the Ctrl+C fallback that puts the
 * agent's clipboard text back.
 */
#include "aids/selection_matcher.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>

#include "common/serial_worker.h"
#include "content/chat_format.h"
#include "delivery/keys.h"
#include "platform/fake/fake_clipboard.h"
#include "platform/fake/fake_input_synth.h"
#include "platform/fake/fake_key_watcher.h"
#include "platform/fake/fake_mouse_hook.h"
#include "store/phrase_search.h"
#include "support/fake_desk_test.h"

namespace velquo {
namespace {

using Kind = MouseEvent::Kind;

// Stands in for an application that keeps no selection of its own: Ctrl+C copies what is
// selected in it, if anything, onto the clipboard.
class CopyingInput : public FakeInputSynth {
 public:
  explicit CopyingInput(FakeClipboard& clipboard) : clipboard_(clipboard) {}
  // Ctrl is tracked from the keys this synth is sent, so a C copies only while Ctrl is held and
  // only when copies is set.
  void KeyDown(int vk) override {
    FakeInputSynth::KeyDown(vk);
    if (vk == vk::kControl) ctrl_ = true;
    if (vk == vk::kC && ctrl_ && copies) TextToClipboard(clipboard_, *copies);
  }
  void KeyUp(int vk) override {
    FakeInputSynth::KeyUp(vk);
    if (vk == vk::kControl) ctrl_ = false;
  }
  // nullopt makes Ctrl+C leave the clipboard as it was, like an application with nothing to copy.
  std::optional<std::string> copies;

 private:
  FakeClipboard& clipboard_;
  bool ctrl_ = false;
};

// The sequence the fallback is expected to type, with Ctrl released before C.
const std::vector<InputEvent> kCtrlC = {InputEvent::Down(vk::kControl), InputEvent::Down(vk::kC),
                                        InputEvent::Up(vk::kControl), InputEvent::Up(vk::kC)};

class SelectionMatcherTest : public FakeDeskTest {
 protected:
  void SetUp() override {
    FakeDeskTest::SetUp();
    // The phrase that the selected keyword finds, so its search has exactly one result.
    store_.AddPhrase("蓝鲸退款", "蓝鲸退款流程请看这里", "", store_.Categories().at(0).id);
    // Registering this image path is what makes drags in pid 100 searchable; the editor's path is
    // never registered.
    store_.AddTargetApp("WeChat", "/opt/wechat/WeChat", "未设置");
    processes_.SetImagePath(100, "/opt/wechat/WeChat");
    processes_.SetImagePath(200, "/usr/bin/gedit");
    processes_.SetImagePath(900, "/usr/bin/velquo");
    chat_ = windows_.Add({.className = "WeChatMainWndForPC", .pid = 100, .rect = {0, 0, 800, 600}});
    windows_.Add({.parent = chat_, .rect = {50, 50, 750, 400}});  // the transcript
    editor_ = windows_.Add({.className = "Gedit", .pid = 200, .rect = {800, 0, 1400, 600}});
    FakeShell::Windows ours;
    ours.main = windows_.Add({.className = "MainWindow", .pid = 900, .rect = {1400, 0, 1720, 600}});
    // Our results window; a drag that ends over it does not search.
    ours.match =
        windows_.Add({.className = "SoWindow", .pid = 900, .rect = {1400, 600, 1720, 1025}});
    shell_.SetWindows(ours);
  }

  SelectionMatcher::Ports Ports(PhraseSearch& search) {
    // Takes the search as a parameter so one test can swap in a failing search over an unopened
    // store.
    return {switches_, hook_, keys_, targets_, windows_, clipboard_, input_, search, shell_, lane_};
  }

  // The hook sees `events`; after each press the application under the pointer takes the
  // selection with `selected`, as a text view does while the agent drags. Then every search
  // they started runs to its end.
  void Fire(const std::vector<MouseEvent>& events,
            std::optional<std::optional<std::string>> selected) {
    // The outer optional of selected says whether the application makes a selection at all after a
    // press; an inner nullopt is a selection with no text.
    for (const MouseEvent& e : events) {
      hook_.Fire(e);
      if (e.kind == Kind::LeftDown && selected) clipboard_.Select(*selected);
    }
    // Waits for the searches the events queued on the lane, so their results and messages are in
    // place.
    lane_.WaitIdle();
  }
  void Drag(Point from, Point to, std::optional<std::optional<std::string>> selected) {
    Fire({{Kind::LeftDown, from}, {Kind::LeftUp, to}}, selected);
  }

  FakeClipboard clipboard_;
  CopyingInput input_{clipboard_};  // a key is typed only into an application without a selection
  FakeMouseHook hook_;
  FakeKeyWatcher keys_;
  PhraseSearch search_{store_, shell_, ui_};
  // Base time for key reports; the CapsLock test moves it 10 s on after each case.
  std::int64_t now_ = 1'000'000;
  SerialWorker lane_;                   // after everything its tasks use, so it stops first
  SelectionMatcher matcher_{Ports(search_)};
  WindowId chat_ = 0;
  WindowId editor_ = 0;
};

TEST_F(SelectionMatcherTest, CapsLockPressedTwice100To300MsApartToggles) {
  // Reports of the key: 'p' a press, 'h' a still-held report, each at its time in ms.
  struct Report {
    char kind;
    std::int64_t at;
  };
  struct Case {
    std::string_view name;
    std::vector<Report> reports;
    int toggles;
  } cases[] = {
      {"one press", {{'p', 0}}, 0},
      {"a quick double tap", {{'p', 0}, {'p', 150}}, 1},
      {"a relaxed one", {{'p', 0}, {'p', 300}}, 1},
      {"the shortest", {{'p', 0}, {'p', 100}}, 1},
      {"too quick", {{'p', 0}, {'p', 99}}, 0},
      {"too slow", {{'p', 0}, {'p', 301}}, 0},
      // The second of a pair that did not toggle may begin the next one.
      {"too quick, then in time", {{'p', 0}, {'p', 90}, {'p', 350}}, 1},
      {"too slow, then in time", {{'p', 0}, {'p', 400}, {'p', 600}}, 1},
      // A third press begins a new pair instead of toggling back at once.
      {"three quick presses", {{'p', 0}, {'p', 150}, {'p', 300}}, 1},
      {"four quick presses", {{'p', 0}, {'p', 150}, {'p', 300}, {'p', 450}}, 2},
      // A key held down, however long, and the press right after it.
      {"held", {{'p', 0}, {'h', 250}, {'h', 500}, {'h', 750}}, 0},
      {"held, then pressed again", {{'p', 0}, {'h', 250}, {'p', 290}}, 0},
      {"held, then a double tap", {{'p', 0}, {'h', 250}, {'p', 600}, {'p', 800}}, 1},
  };
  // Each case gets a fresh matcher with the switch off, and each toggle toasts once, so the new
  // toasts count the toggles. In "too quick, then in time" the 90 ms pair fails, and the press at
  // 350 comes 260 ms after the one at 90, so it toggles.
  for (const Case& c : cases) {
    SelectionMatcher matcher(Ports(search_));
    matcher.StartKeyWatcher();
    switches_.selectionMatching = false;
    std::size_t toastsBefore = shell_.Toasts().size();
    for (const Report& report : c.reports) {
      if (report.kind == 'p') {
        keys_.Press(now_ + report.at);
      } else {
        keys_.StillHeld(now_ + report.at);
      }
    }
    // Puts the next case's reports far more than 300 ms past this case's.
    now_ += 10'000;
    EXPECT_EQ(shell_.Toasts().size() - toastsBefore, static_cast<std::size_t>(c.toggles)) << c.name;
    // Switching on installs the shared hook; removing it here means the next case's matcher does
    // not find it already installed.
    hook_.Remove();
  }
}

TEST_F(SelectionMatcherTest, OnlyCapsLockCounts) {
  // Two Shift presses 150 ms apart, which would toggle if they were CapsLock.
  matcher_.KeyNotification({.vk = vk::kShift, .held = false, .timeMs = 200});
  matcher_.KeyNotification({.vk = vk::kShift, .held = false, .timeMs = 350});
  EXPECT_TRUE(shell_.Toasts().empty());
}

TEST_F(SelectionMatcherTest, ToggleSaysSoAndInstallsOrRemovesTheOneHook) {
  std::vector<bool> told;
  matcher_.onToggled = [&](bool on) { told.push_back(on); };

  // Each toggle flips selectionMatching, installs or removes the hook, toasts the new state and
  // calls onToggled with the new value.
  matcher_.Toggle();
  EXPECT_TRUE(switches_.selectionMatching);
  EXPECT_TRUE(hook_.Installed());
  matcher_.Toggle();
  EXPECT_FALSE(switches_.selectionMatching);
  EXPECT_FALSE(hook_.Installed());

  std::vector<FakeShell::Toast> toasts = shell_.Toasts();
  ASSERT_EQ(toasts.size(), 2u);
  EXPECT_EQ(toasts[0].kind, "普通");
  EXPECT_EQ(toasts[0].text, "划词搜索已开启");
  EXPECT_EQ(toasts[1].kind, "普通");
  EXPECT_EQ(toasts[1].text, "划词搜索已关闭");
  EXPECT_EQ(told, (std::vector<bool>{true, false}));
}

TEST_F(SelectionMatcherTest, SuspensionsResumeOnlyWhileTheSwitchIsOn) {
  matcher_.SetEnabled(true);
  EXPECT_TRUE(hook_.Installed());
  matcher_.Suspend();  // the editor opens
  EXPECT_FALSE(hook_.Installed());
  matcher_.Resume();
  EXPECT_TRUE(hook_.Installed());

  // The settings window: suspended on opening, switched off and on by its switch, closed.
  matcher_.Suspend();
  matcher_.SetEnabled(false);
  // Switching on while suspended installs the hook at once, without waiting for Resume.
  matcher_.SetEnabled(true);
  EXPECT_TRUE(hook_.Installed());
  matcher_.Resume();
  // CapsLock twice then leaves no hook behind.
  matcher_.Toggle();
  EXPECT_FALSE(hook_.Installed());
  // The switch is now off, so this Resume installs nothing.
  matcher_.Resume();
  EXPECT_FALSE(hook_.Installed());
  EXPECT_EQ(shell_.Toasts().size(), 1u);  // the switch itself gives no notice
}

TEST_F(SelectionMatcherTest, OnlyADragFromAListedApplicationSearches) {
  const Point inChat{100, 100};
  const Point inChatElsewhere{300, 120};
  const Point inEditor{900, 100};
  const Point inMain{1500, 100};
  const Point inResults{1500, 700};
  struct Case {
    std::string_view name;
    std::vector<MouseEvent> events;
    bool searches;
  } cases[] = {
      {"click without movement", {{Kind::LeftDown, inChat}, {Kind::LeftUp, inChat}}, false},
      {"one pixel of movement",
       {{Kind::LeftDown, inChat}, {Kind::LeftUp, {inChat.x, inChat.y + 1}}},
       true},
      {"drag in an unlisted application",
       {{Kind::LeftDown, inEditor}, {Kind::LeftUp, {1000, 100}}},
       false},
      {"drag from the chat ending over another application",
       {{Kind::LeftDown, inChat}, {Kind::LeftUp, inEditor}},
       true},
      {"drag from the chat ending over our results window",
       {{Kind::LeftDown, inChat}, {Kind::LeftUp, inResults}},
       false},
      {"drag from the chat ending over our main window",
       {{Kind::LeftDown, inChat}, {Kind::LeftUp, inMain}},
       false},
      {"right button drag", {{Kind::RightDown, inChat}, {Kind::RightUp, inChatElsewhere}}, false},
      // A press in our own window is not recorded: the release is measured from the chat press.
      {"press in our window, release where the chat press was",
       {{Kind::LeftDown, inChat},
        {Kind::LeftUp, inChat},
        {Kind::LeftDown, inMain},
        {Kind::LeftUp, inChat}},
       false},
      {"press in our window, release elsewhere in the chat",
       {{Kind::LeftDown, inChat},
        {Kind::LeftUp, inChat},
        {Kind::LeftDown, inMain},
        {Kind::LeftUp, inChatElsewhere}},
       true},
  };
  // Each case gets a fresh matcher switched on, and a text selection follows every press, so only
  // where the press and release fall decides the result.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SelectionMatcher matcher(Ports(search_));
    matcher.SetEnabled(true);
    const std::size_t before = ui_.Messages().size();
    Fire(c.events, "蓝鲸退款");
    // Each search ends in one ShowMatches message, so the message count tells whether the drag
    // searched.
    EXPECT_EQ(ui_.Messages().size(), before + (c.searches ? 1 : 0));
    matcher.SetEnabled(false);
  }
  // A text selection follows every press, so no case falls back to typing Ctrl+C.
  EXPECT_TRUE(input_.Events().empty());
}

TEST_F(SelectionMatcherTest, TheSelectionIsSearchedWithoutTouchingTheClipboardOrTypingAKey) {
  matcher_.SetEnabled(true);
  TextToClipboard(clipboard_, "客户的订单号");
  const std::uint64_t clipboardChanges = clipboard_.ChangeCount();

  // The surrounding blanks and CRLF are trimmed away, leaving the phrase's keyword.
  Drag({100, 100}, {300, 100}, "  蓝鲸退款\r\n");

  EXPECT_EQ(search_.Results()->keyword, "蓝鲸退款");
  EXPECT_EQ(search_.Results()->Count(), 1);
  EXPECT_EQ(ui_.Messages(), std::vector<MainMessage>{MainMessage::ShowMatches});
  // The chat press is recorded as the place the selection came from.
  EXPECT_EQ(targets_.SelectionSource().window, chat_);
  // Neither the change count nor the text has moved, so the selection was read without using the
  // clipboard.
  EXPECT_EQ(clipboard_.ChangeCount(), clipboardChanges);
  EXPECT_EQ(clipboard_.Text(), "客户的订单号");
  EXPECT_TRUE(input_.Events().empty());
}

TEST_F(SelectionMatcherTest, NothingIsShownWithoutAFreshTextSelectionThatItsOwnerGives) {
  struct Case {
    std::string_view name;
    std::optional<std::optional<std::string>> selected;  // taken after the press
    // Whether the selection's owner leaves requests for it unanswered.
    bool silent;
    // Whether an error toast naming the selected text is expected.
    bool noMatchNotice;
  } cases[] = {
      {"a selection without text", std::optional<std::string>(), false, false},
      {"an owner that does not answer", "蓝鲸退款", true, false},
      {"only blanks selected", "   ", false, false},
      {"a text no phrase holds", "没有这个词", false, true},
  };
  matcher_.SetEnabled(true);
  TextToClipboard(clipboard_, "客户的订单号");
  const std::uint64_t clipboardChanges = clipboard_.ChangeCount();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Made before the press, so it is stale; only a selection taken after the press counts.
    clipboard_.Select("蓝鲸退款");  // before the press
    clipboard_.SelectionSilent(c.silent);
    const std::size_t toasts = shell_.Toasts().size();
    Drag({100, 100}, {300, 100}, c.selected);
    EXPECT_TRUE(ui_.Messages().empty());
    const std::vector<FakeShell::Toast> shown = shell_.Toasts();
    ASSERT_EQ(shown.size(), toasts + (c.noMatchNotice ? 1 : 0));
    if (c.noMatchNotice) {
      EXPECT_EQ(shown.back().kind, "错误");
      EXPECT_EQ(shown.back().text, "没有这个词" + std::string(PhraseSearch::kNoMatchText));
    }
  }
  EXPECT_EQ(clipboard_.ChangeCount(), clipboardChanges);
  EXPECT_TRUE(input_.Events().empty());
}

TEST_F(SelectionMatcherTest, AnApplicationWithoutASelectionIsCopiedFromAndTheAgentsTextComesBack) {
  struct Case {
    std::string_view name;
    std::optional<std::string> copies;
    bool shows;
  } cases[] = {
      {"it copies the selected text", "蓝鲸退款", true},
      {"it copies nothing", std::nullopt, false},
      {"it copies blanks", "   ", false},
  };
  matcher_.SetEnabled(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TextToClipboard(clipboard_, "客户的订单号");
    // Also a selection taken before the press: an older one, not what the agent selected.
    clipboard_.Select("旧的选择");
    input_.Clear();
    input_.copies = c.copies;
    const std::size_t shown = ui_.Messages().size();

    // With no selection after the press, the matcher types Ctrl+C, and CopyingInput puts `copies`
    // on the clipboard.
    Drag({100, 100}, {300, 100}, std::nullopt);

    EXPECT_EQ(input_.Events(), kCtrlC);
    EXPECT_EQ(ui_.Messages().size(), shown + (c.shows ? 1 : 0));
    if (c.shows) {
      EXPECT_EQ(search_.Results()->keyword, "蓝鲸退款");
    }
    // The agent's clipboard text is back after the copy, whether or not the copy produced any
    // text.
    EXPECT_EQ(clipboard_.Text(), "客户的订单号");
  }
}

TEST_F(SelectionMatcherTest, AFailedSearchIsReportedAndShowsNoResults) {
  PhraseStore unreadable;  // never opened: every query fails
  PhraseSearch failing(unreadable, shell_, ui_);
  SelectionMatcher matcher(Ports(failing));
  matcher.SetEnabled(true);

  // The query fails, so one toast reports it and no ShowMatches follows.
  Drag({100, 100}, {300, 100}, "蓝鲸退款");

  EXPECT_TRUE(ui_.Messages().empty());
  EXPECT_EQ(shell_.Toasts().size(), 1u);
}

TEST_F(SelectionMatcherTest, TwoQuickSelectionsAreSearchedOneAfterTheOther) {
  matcher_.SetEnabled(true);

  // Both drags are queued before the lane is drained, and each still ends in its own ShowMatches.
  Fire({{Kind::LeftDown, {100, 100}},
        {Kind::LeftUp, {300, 100}},
        {Kind::LeftDown, {100, 200}},
        {Kind::LeftUp, {300, 200}}},
       "蓝鲸退款");

  EXPECT_EQ(ui_.Messages().size(), 2u);
  EXPECT_TRUE(input_.Events().empty());
}

}  // namespace
}  // namespace velquo
