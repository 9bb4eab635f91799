#include "aids/selection_matcher.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>

#include "common/serial_worker.h"
#include "content/chat_format.h"
#include "platform/fake/fake_clipboard.h"
#include "platform/fake/fake_input_synth.h"
#include "platform/fake/fake_key_watcher.h"
#include "platform/fake/fake_mouse_hook.h"
#include "store/phrase_search.h"
#include "support/fake_desk_test.h"

namespace velquo {
namespace {

using Kind = MouseEvent::Kind;

// Stands in for the application the text was selected in: Ctrl+C copies its selection, if
// it has one, onto the clipboard.
class CopyingInput : public FakeInputSynth {
 public:
  explicit CopyingInput(FakeClipboard& clipboard) : clipboard_(clipboard) {}
  void KeyDown(int vk) override {
    FakeInputSynth::KeyDown(vk);
    if (vk == vk::kControl) ctrl_ = true;
    if (vk == vk::kC && ctrl_ && selection) {
      ClipboardContent copied;
      copied.text = *selection;
      clipboard_.Set(copied);
    }
  }
  void KeyUp(int vk) override {
    FakeInputSynth::KeyUp(vk);
    if (vk == vk::kControl) ctrl_ = false;
  }
  std::optional<std::string> selection;

 private:
  FakeClipboard& clipboard_;
  bool ctrl_ = false;
};

const std::vector<InputEvent> kCtrlC = {InputEvent::Down(17), InputEvent::Down(67),
                                        InputEvent::Up(17), InputEvent::Up(67)};

class SelectionMatcherTest : public FakeDeskTest {
 protected:
  void SetUp() override {
    FakeDeskTest::SetUp();
    store_.AddPhrase("蓝鲸退款", "蓝鲸退款流程请看这里", "", store_.Categories().at(0).id);
    store_.AddTargetApp("WeChat", "/opt/wechat/WeChat", "未设置");
    processes_.SetImagePath(100, "/opt/wechat/WeChat");
    processes_.SetImagePath(200, "/usr/bin/gedit");
    processes_.SetImagePath(900, "/usr/bin/velquo");
    chat_ = windows_.Add({.className = "WeChatMainWndForPC", .pid = 100, .rect = {0, 0, 800, 600}});
    windows_.Add({.parent = chat_, .rect = {50, 50, 750, 400}});  // the transcript
    editor_ = windows_.Add({.className = "Gedit", .pid = 200, .rect = {800, 0, 1400, 600}});
    FakeShell::Windows ours;
    ours.main = windows_.Add({.className = "MainWindow", .pid = 900, .rect = {1400, 0, 1720, 600}});
    ours.match =
        windows_.Add({.className = "SoWindow", .pid = 900, .rect = {1400, 600, 1720, 1025}});
    shell_.SetWindows(ours);
  }

  SelectionMatcher::Ports Ports(PhraseSearch& search) {
    return {switches_,
            hook_,
            keys_,
            targets_,
            windows_,
            clipboard_,
            input_,
            search,
            shell_,
            lane_,
            [this](std::chrono::milliseconds pause) { slept_ += pause; }};
  }

  // A press at `from` and a release at `to`, as the hook sees them; then every copy it
  // started runs to its end.
  void Drag(Point from, Point to) {
    hook_.Fire({Kind::LeftDown, from});
    hook_.Fire({Kind::LeftUp, to});
    lane_.WaitIdle();
  }

  FakeClipboard clipboard_;
  CopyingInput input_{clipboard_};
  FakeMouseHook hook_;
  FakeKeyWatcher keys_;
  PhraseSearch search_{store_, shell_, ui_};
  std::int64_t now_ = 1'000'000;
  std::chrono::milliseconds slept_{0};  // by the lane, read after WaitIdle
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
    now_ += 10'000;
    EXPECT_EQ(shell_.Toasts().size() - toastsBefore, static_cast<std::size_t>(c.toggles)) << c.name;
    hook_.Remove();
  }
}

TEST_F(SelectionMatcherTest, OnlyCapsLockCounts) {
  matcher_.KeyNotification({.vk = vk::kShift, .held = false, .timeMs = 200});
  matcher_.KeyNotification({.vk = vk::kShift, .held = false, .timeMs = 350});
  EXPECT_TRUE(shell_.Toasts().empty());
}

TEST_F(SelectionMatcherTest, ToggleSaysSoAndInstallsOrRemovesTheOneHook) {
  std::vector<bool> told;
  matcher_.onToggled = [&](bool on) { told.push_back(on); };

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
  matcher_.SetEnabled(true);
  EXPECT_TRUE(hook_.Installed());
  matcher_.Resume();
  // CapsLock twice then leaves no hook behind.
  matcher_.Toggle();
  EXPECT_FALSE(hook_.Installed());
  matcher_.Resume();
  EXPECT_FALSE(hook_.Installed());
  EXPECT_EQ(shell_.Toasts().size(), 1u);  // the switch itself gives no notice
}

TEST_F(SelectionMatcherTest, OnlyADragFromAListedApplicationCopies) {
  const Point inChat{100, 100};
  const Point inChatElsewhere{300, 120};
  const Point inEditor{900, 100};
  const Point inMain{1500, 100};
  const Point inResults{1500, 700};
  struct Case {
    std::string_view name;
    std::vector<MouseEvent> events;
    bool copies;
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
  input_.selection = "蓝鲸退款";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SelectionMatcher matcher(Ports(search_));
    matcher.SetEnabled(true);
    input_.Clear();
    for (const MouseEvent& e : c.events) hook_.Fire(e);
    lane_.WaitIdle();
    EXPECT_EQ(input_.Events(), c.copies ? kCtrlC : std::vector<InputEvent>{});
    matcher.SetEnabled(false);
  }
}

TEST_F(SelectionMatcherTest, TheCopiedSelectionIsSearchedAndTheAgentsTextComesBack) {
  matcher_.SetEnabled(true);
  TextToClipboard(clipboard_, "客户的订单号");
  input_.selection = "  蓝鲸退款\r\n";

  Drag({100, 100}, {300, 100});

  EXPECT_EQ(input_.Events(), kCtrlC);
  // The application is given time to finish the selection before the copy.
  EXPECT_EQ(slept_, std::chrono::milliseconds(80));
  EXPECT_EQ(search_.Results()->keyword, "蓝鲸退款");
  EXPECT_EQ(search_.Results()->Count(), 1);
  EXPECT_EQ(ui_.Messages(), std::vector<MainMessage>{MainMessage::ShowMatches});
  EXPECT_EQ(clipboard_.Text(), "客户的订单号");
  EXPECT_EQ(targets_.SelectionSource().window, chat_);
}

TEST_F(SelectionMatcherTest, TheAgentsTextComesBackWhenNothingIsCopiedOrFound) {
  matcher_.SetEnabled(true);
  TextToClipboard(clipboard_, "客户的订单号");

  input_.selection.reset();  // the application copies nothing
  Drag({100, 100}, {300, 100});
  EXPECT_EQ(clipboard_.Text(), "客户的订单号");

  input_.selection = "   ";
  Drag({100, 100}, {300, 100});
  EXPECT_EQ(clipboard_.Text(), "客户的订单号");

  input_.selection = "没有这个词";
  Drag({100, 100}, {300, 100});
  EXPECT_EQ(clipboard_.Text(), "客户的订单号");

  EXPECT_TRUE(ui_.Messages().empty());
  std::vector<FakeShell::Toast> toasts = shell_.Toasts();
  ASSERT_EQ(toasts.size(), 1u);
  EXPECT_EQ(toasts[0].kind, "错误");
  EXPECT_EQ(toasts[0].text, "没有这个词" + std::string(PhraseSearch::kNoMatchText));
}

TEST_F(SelectionMatcherTest, TheAgentsTextComesBackWhenTheSearchFails) {
  PhraseStore unreadable;  // never opened: every query fails
  PhraseSearch failing(unreadable, shell_, ui_);
  SelectionMatcher matcher(Ports(failing));
  matcher.SetEnabled(true);
  TextToClipboard(clipboard_, "客户的订单号");
  input_.selection = "蓝鲸退款";

  Drag({100, 100}, {300, 100});

  EXPECT_EQ(clipboard_.Text(), "客户的订单号");
  EXPECT_TRUE(ui_.Messages().empty());
  EXPECT_EQ(shell_.Toasts().size(), 1u);
}

TEST_F(SelectionMatcherTest, AClipboardWithoutTextIsLeftWithTheSelection) {
  matcher_.SetEnabled(true);
  ClipboardContent files;
  files.files = {"/tmp/picture.png"};
  clipboard_.Set(files);
  input_.selection = "蓝鲸退款";

  Drag({100, 100}, {300, 100});

  EXPECT_EQ(clipboard_.Text(), "蓝鲸退款");
  EXPECT_EQ(ui_.Messages(), std::vector<MainMessage>{MainMessage::ShowMatches});
}

TEST_F(SelectionMatcherTest, TwoQuickSelectionsCopyOneAfterTheOther) {
  matcher_.SetEnabled(true);
  TextToClipboard(clipboard_, "客户的订单号");
  input_.selection = "蓝鲸退款";

  hook_.Fire({Kind::LeftDown, {100, 100}});
  hook_.Fire({Kind::LeftUp, {300, 100}});
  hook_.Fire({Kind::LeftDown, {100, 200}});
  hook_.Fire({Kind::LeftUp, {300, 200}});
  lane_.WaitIdle();

  std::vector<InputEvent> twice = kCtrlC;
  twice.insert(twice.end(), kCtrlC.begin(), kCtrlC.end());
  EXPECT_EQ(input_.Events(), twice);
  EXPECT_EQ(clipboard_.Text(), "客户的订单号");
  EXPECT_EQ(ui_.Messages().size(), 2u);
}

}  // namespace
}  // namespace velquo
