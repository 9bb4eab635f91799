/*
 * Exercises DragInput on a fake desk. A press on a phrase row less than 150 pixels right of the
 * list's left edge starts a drag: the main window becomes a drag card that a 10 ms timer moves
 * after the pointer. The left release restores the window and removes both hooks before
 * deliverOnDrop gets the drop point and the phrase. The fixture's seams append a tag to log_ on
 * each call, so tests can assert the order of drops, list deliveries, editor opens, selection
 * suspend and resume, and docking hook changes. Other tests cover the hover pointer and preview
 * toast, double clicks, and the last-clicked hook, which records the clicked application, feeds
 * docking and closes the match window.
 */
#include "aids/drag_input.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "content/markup.h"
#include "platform/fake/fake_mouse_hook.h"
#include "platform/fake/fake_timer.h"
#include "support/fake_desk_test.h"

namespace velquo {
namespace {

// The main window's resting rectangle as left, top, right, bottom, so 320 wide; tests compare
// against it to show that a drag gave the window back.
constexpr Rect kMainRect{40, 50, 360, 650};
// Screen position of the phrase list's corner; the x passed to PressOnRow and PointerAtListX is
// measured from its x.
constexpr Point kListOrigin{51, 176};

// Lays out a chat window of pid 100 with an input child in its lower band and our MainWindow of
// pid 300, and records every DragInput seam call.
class DragInputTest : public FakeDeskTest {
 protected:
  void SetUp() override {
    FakeDeskTest::SetUp();
    processes_.SetImagePath(100, "/opt/wechat/WeChat");
    processes_.SetImagePath(300, "/usr/bin/velquo");
    chat_ =
        windows_.Add({.className = "WeChatMainWndForPC", .pid = 100, .rect = {400, 0, 1400, 800}});
    // A press at (500, 700) lands on this child, so the last-clicked record resolves to its root
    // chat_ while docking is handed the child itself.
    chatInput_ = windows_.Add({.parent = chat_, .rect = {400, 600, 1400, 800}});
    main_ = windows_.Add({.className = "MainWindow", .pid = 300, .rect = kMainRect});
    ResetDesk();
  }

  // The main window where it was before any drag; `match` is the results window, if open.
  void ResetDesk(WindowId match = 0) {
    // Starts from a default Windows value, so fields not set here, such as the drag card flag,
    // take their defaults.
    FakeShell::Windows desk;
    desk.main = main_;
    desk.mainRect = kMainRect;
    desk.listOrigin = kListOrigin;
    desk.match = match;
    shell_.SetWindows(desk);
  }

  // Puts the pointer `x` pixels right of the phrase list's left edge.
  void PointerAtListX(int x) { windows_.SetCursorPos({kListOrigin.x + x, 300}); }

  // deliverOnDrop also snapshots the shell's windows and both hooks' installed state at the moment
  // of delivery, which is how the release test sees the restore happen before delivery;
  // openEditor's tag carries the card index, as in "editor 3".
  DragInput::Seams RecordingSeams() {
    return {
        .deliverOnDrop =
            [this](Point drop, const PhraseToDeliver& phrase) {
              log_.push_back("drop");
              drop_ = drop;
              delivered_ = phrase;
              atDrop_ = shell_.CurrentWindows();
              hooksAtDrop_ = {dragHook_.Installed(), lastClickedHook_.Installed()};
            },
        .deliverFromList =
            [this](const PhraseToDeliver& phrase) {
              log_.push_back("list");
              delivered_ = phrase;
            },
        .openEditor = [this](int card) { log_.push_back("editor " + std::to_string(card)); },
        .suspendSelection = [this] { log_.push_back("suspend"); },
        .resumeSelection = [this] { log_.push_back("resume"); },
        .dockingCheck = [this](WindowId w) { checked_.push_back(w); },
        .startDockingHook = [this] { log_.push_back("start docking"); },
        .stopDockingHook = [this] { log_.push_back("stop docking"); },
        .editorOrSettingsOpen = [this] { return editorOpen_; },
    };
  }

  FakeMouseHook dragHook_;
  FakeMouseHook lastClickedHook_;
  FakeTimer pointerTimer_;
  FakeTimer followTimer_;
  DragInput input_{{switches_, shell_, windows_, targets_, dragHook_, lastClickedHook_,
                    pointerTimer_, followTimer_},
                   RecordingSeams()};

  WindowId chat_ = 0;
  WindowId chatInput_ = 0;
  WindowId main_ = 0;
  bool editorOpen_ = false;
  std::vector<std::string> log_;
  std::vector<WindowId> checked_;
  std::optional<Point> drop_;
  PhraseToDeliver delivered_;
  FakeShell::Windows atDrop_;
  std::pair<bool, bool> hooksAtDrop_;
  // One [file=...] entry, so a card built from it counts one attachment.
  const PhraseToDeliver phrase_{"您好，请问有什么可以帮您？", "[file=/home/a/price.xlsx]\r\n"};
};

// The cutoff is strict: 149 pixels drags, 150 does not.
TEST_F(DragInputTest, APressLeftOfOneHundredFiftyPixelsStartsADrag) {
  struct Case {
    int x;
    bool drags;
  } cases[] = {{0, true}, {149, true}, {150, false}, {290, false}};
  for (const Case& c : cases) {
    // Empty seams, because this test reads only desk, timer and hook state and never delivery.
    DragInput input{{switches_, shell_, windows_, targets_, dragHook_, lastClickedHook_,
                     pointerTimer_, followTimer_},
                    {}};
    input.PressOnRow(phrase_, c.x);
    FakeShell::Windows now = shell_.CurrentWindows();
    EXPECT_EQ(input.Dragging(), c.drags) << c.x;
    EXPECT_EQ(now.dragCardShown, c.drags) << c.x;
    EXPECT_EQ(dragHook_.Installed(), c.drags) << c.x;
    EXPECT_EQ(followTimer_.Active(), c.drags) << c.x;
    if (c.drags) {
      EXPECT_EQ(followTimer_.Period(), 10);
      EXPECT_EQ(now.dragCard.caption, "拖放到输入框位置");
      EXPECT_EQ(now.dragCard.attachments, 1);
    }
    // Takes down the drag hook that a dragging case installed; otherwise the next case would find
    // dragHook_ still installed.
    input.RemoveHooks();
    ResetDesk();
  }
}

TEST_F(DragInputTest, AReleaseWithoutMovingDropsThereAfterTheWindowIsRestored) {
  input_.InstallLastClickedHook();
  PointerAtListX(20);
  input_.PressOnRow(phrase_, 20);
  ASSERT_TRUE(shell_.CurrentWindows().dragCardShown);

  // Only the release ends the drag.
  const Point here{kListOrigin.x + 20, 300};
  // A left press, a right press and a right release at the drop spot call no seam and leave the
  // drag running.
  for (auto kind :
       {MouseEvent::Kind::LeftDown, MouseEvent::Kind::RightDown, MouseEvent::Kind::RightUp}) {
    dragHook_.Fire({kind, here});
  }
  EXPECT_TRUE(input_.Dragging());
  EXPECT_TRUE(log_.empty());

  dragHook_.Fire({MouseEvent::Kind::LeftUp, here});
  ASSERT_EQ(log_, std::vector<std::string>{"drop"});
  EXPECT_EQ(drop_, here);
  EXPECT_EQ(delivered_.text, phrase_.text);
  EXPECT_EQ(delivered_.fileColumn, phrase_.fileColumn);
  // By the time delivery looks under the pointer the card is gone and the window is back.
  EXPECT_FALSE(atDrop_.dragCardShown);
  EXPECT_EQ(atDrop_.mainRect, kMainRect);
  // The drag hook and the last-clicked hook are both gone before delivery runs.
  EXPECT_EQ(hooksAtDrop_, std::make_pair(false, false));
  EXPECT_FALSE(followTimer_.Active());
  EXPECT_FALSE(input_.Dragging());
}

TEST_F(DragInputTest, TheCardFollowsThePointerKeepingItsSize) {
  PointerAtListX(20);
  input_.PressOnRow({std::string(39, 'a'), ""}, 20);
  windows_.SetCursorPos({900, 700});
  ASSERT_TRUE(followTimer_.Tick());
  // With the pointer at (900, 700) the 320-wide card sits at left 895, top 675, and its height of
  // 170 is the two-line window height that BuildDragCard gives 39 bytes.
  EXPECT_EQ(shell_.CurrentWindows().mainRect, (Rect{895, 675, 895 + 320, 675 + 170}));

  dragHook_.Fire({MouseEvent::Kind::LeftUp, {900, 700}});
  EXPECT_EQ(drop_, (Point{900, 700}));
  EXPECT_EQ(shell_.CurrentWindows().mainRect, kMainRect);
}

// suspend is logged before the drop only when selectionMatching is on; the drop itself does not
// resume, which waits for DropPasted.
TEST_F(DragInputTest, ADragSuspendsSelectionMatchingOnlyWhenItIsOn) {
  for (bool matching : {false, true}) {
    log_.clear();
    switches_.selectionMatching = matching;
    input_.PressOnRow(phrase_, 10);
    dragHook_.Fire({MouseEvent::Kind::LeftUp, {700, 700}});
    std::vector<std::string> expected{"drop"};
    if (matching) expected.insert(expected.begin(), "suspend");
    EXPECT_EQ(log_, expected) << matching;
  }
}

TEST_F(DragInputTest, APasteEndingDuringTheNextDragLeavesMatchingSuspendedUntilThatDragsPaste) {
  switches_.selectionMatching = true;
  input_.PressOnRow(phrase_, 10);
  dragHook_.Fire({MouseEvent::Kind::LeftUp, {700, 700}});
  // The agent drags again while the first drop is still being pasted.
  input_.PressOnRow(phrase_, 10);
  // This paste belongs to the first drop; the second drag has suspended again, so no resume is
  // logged.
  input_.DropPasted();
  EXPECT_EQ(log_, (std::vector<std::string>{"suspend", "drop", "suspend"}));

  dragHook_.Fire({MouseEvent::Kind::LeftUp, {700, 700}});
  input_.DropPasted();
  EXPECT_EQ(log_, (std::vector<std::string>{"suspend", "drop", "suspend", "drop", "resume"}));

  // With matching switched off meanwhile, nothing comes back.
  switches_.selectionMatching = false;
  input_.DropPasted();
  EXPECT_EQ(log_.size(), 5u);
}

// A desktop that refuses a global hook.
class RefusingHook : public GlobalMouseHook {
 public:
  // A failing Install is the refusal, and Installed stays false so nothing looks hooked
  // afterwards.
  bool Install(Callback) override { return false; }
  void Remove() override {}
  bool Installed() const override { return false; }
};

TEST_F(DragInputTest, WithoutAWayToSeeTheReleaseThePressStaysAPlainClick) {
  RefusingHook refusing;
  DragInput input{{switches_, shell_, windows_, targets_, refusing, lastClickedHook_, pointerTimer_,
                   followTimer_},
                  RecordingSeams()};
  switches_.selectionMatching = true;
  input.PressOnRow(phrase_, 10);
  EXPECT_FALSE(input.Dragging());
  EXPECT_FALSE(shell_.CurrentWindows().dragCardShown);
  EXPECT_FALSE(followTimer_.Active());
  // The press suspends matching and, once the hook is refused, resumes it at once, so the switch's
  // state is unchanged.
  EXPECT_EQ(log_, (std::vector<std::string>{"suspend", "resume"}));
}

TEST_F(DragInputTest, ASecondPressDuringADragKeepsTheSavedGeometry) {
  input_.PressOnRow(phrase_, 10);
  // A second press while already dragging must not save the shrunk card's rect as the one to
  // restore, and the release still delivers only once.
  input_.PressOnRow(phrase_, 10);
  dragHook_.Fire({MouseEvent::Kind::LeftUp, {700, 700}});
  EXPECT_EQ(shell_.CurrentWindows().mainRect, kMainRect);
  EXPECT_EQ(log_, std::vector<std::string>{"drop"});
}

TEST_F(DragInputTest, WithDragInputOffCardsNeitherDragNorPreviewNorChangeThePointer) {
  switches_.dragInput = false;
  // With the switch on, entering at x 200 would show a preview and pressing at x 10 would start a
  // drag.
  PointerAtListX(200);
  input_.RowEntered(phrase_);
  PointerAtListX(10);
  input_.PressOnRow(phrase_, 10);
  input_.RowLeft();
  EXPECT_FALSE(input_.Dragging());
  EXPECT_FALSE(dragHook_.Installed());
  EXPECT_FALSE(pointerTimer_.Active());
  EXPECT_TRUE(shell_.Toasts().empty());
  EXPECT_EQ(shell_.ToastsClosed(), 0);
  FakeShell::Windows now = shell_.CurrentWindows();
  EXPECT_FALSE(now.dragCardShown);
  EXPECT_FALSE(now.moveCursor);
  EXPECT_EQ(now.mainRect, kMainRect);
}

TEST_F(DragInputTest, ThePointerShowsTheDragZoneAndThePreviewAppearsOutsideIt) {
  PointerAtListX(149);
  // At x 149 the pointer is inside the drag zone, so entering shows no preview and starts the 80
  // ms pointer timer instead.
  input_.RowEntered(phrase_);
  EXPECT_TRUE(shell_.Toasts().empty());
  ASSERT_TRUE(pointerTimer_.Active());
  EXPECT_EQ(pointerTimer_.Period(), 80);
  pointerTimer_.Tick();
  EXPECT_TRUE(shell_.CurrentWindows().moveCursor);
  PointerAtListX(150);
  // At 150 the pointer has left the zone, and the next tick drops the move cursor.
  pointerTimer_.Tick();
  EXPECT_FALSE(shell_.CurrentWindows().moveCursor);
  input_.RowLeft();

  // The pointer is still at x 150, outside the zone, so this entry shows a preview toast of the
  // phrase summary with size 300.
  input_.RowEntered(phrase_);
  ASSERT_EQ(shell_.Toasts().size(), 1u);
  EXPECT_EQ(shell_.Toasts()[0].kind, "普通");
  EXPECT_EQ(shell_.Toasts()[0].text, SummaryText(phrase_.text, phrase_.fileColumn));
  EXPECT_EQ(shell_.Toasts()[0].size, 300);
  PointerAtListX(10);
  pointerTimer_.Tick();
  input_.RowLeft();
  EXPECT_EQ(shell_.ToastsClosed(), 2);
  EXPECT_FALSE(pointerTimer_.Active());
  EXPECT_FALSE(shell_.CurrentWindows().moveCursor);
}

TEST_F(DragInputTest, LeavingACardAfterDragInputWasSwitchedOffStillGivesTheArrowBack) {
  PointerAtListX(10);
  input_.RowEntered(phrase_);
  pointerTimer_.Tick();
  switches_.dragInput = false;
  // RowLeft has to stop the timer and restore the arrow whatever the switch says; otherwise the
  // move cursor set by the tick would stay.
  input_.RowLeft();
  EXPECT_FALSE(pointerTimer_.Active());
  EXPECT_FALSE(shell_.CurrentWindows().moveCursor);
}

TEST_F(DragInputTest, ADoubleClickDeliversOrOpensTheEditorByTheSwitch) {
  struct Case {
    bool doubleClickInput;
    std::string expected;
  } cases[] = {{true, "list"}, {false, "editor 3"}};
  for (const Case& c : cases) {
    log_.clear();
    switches_.doubleClickInput = c.doubleClickInput;
    input_.DoubleClickOnRow(3, phrase_);
    EXPECT_EQ(log_, std::vector<std::string>{c.expected});
  }
  // Only the doubleClickInput case sets delivered_, which is why it is checked after the loop.
  EXPECT_EQ(delivered_.text, phrase_.text);
}

TEST_F(DragInputTest, TheLastClickedHookFollowsThePointerAndTheOpenEditor) {
  struct Step {
    bool inside;
    bool editorOpen;
    bool installed;
  } steps[] = {
      {false, false, true},  // left the list
      {true, false, false},  // back in the list
      {false, true, false},  // left it while the editor or settings window is open
      {false, false, true}, {false, true, false},  // an installed hook goes when the editor opens
  };
  for (const Step& s : steps) {
    // Set before ListHovered, because whether the hook ends up installed depends on the editor
    // state seen during that call.
    editorOpen_ = s.editorOpen;
    input_.ListHovered(s.inside);
    EXPECT_EQ(lastClickedHook_.Installed(), s.installed) << s.inside << s.editorOpen;
  }
  EXPECT_TRUE(log_.empty()) << "docking is off";
}

TEST_F(DragInputTest, WithDockingOnTheListStopsAndRestartsTheDockingHook) {
  switches_.docking = true;
  // Entering the list stops the docking hook, and leaving it starts the hook again.
  input_.ListHovered(true);
  input_.ListHovered(false);
  EXPECT_EQ(log_, (std::vector<std::string>{"stop docking", "start docking"}));
}

TEST_F(DragInputTest, ALeftPressRecordsTheApplicationAndTriggersDocking) {
  input_.InstallLastClickedHook();
  // A release records nothing; the press after it hits chatInput_, and the record names its root
  // window chat_.
  lastClickedHook_.Fire({MouseEvent::Kind::LeftUp, {500, 700}});
  lastClickedHook_.Fire({MouseEvent::Kind::LeftDown, {500, 700}});
  EXPECT_EQ(targets_.LastClicked().window, chat_);
  EXPECT_TRUE(checked_.empty()) << "docking is off";

  switches_.docking = true;
  // A press on our main window goes to docking but is not recorded as the last-clicked
  // application, and a right press is neither recorded nor docked.
  lastClickedHook_.Fire({MouseEvent::Kind::LeftDown, {100, 100}});  // our main window
  lastClickedHook_.Fire({MouseEvent::Kind::RightDown, {500, 700}});
  EXPECT_EQ(targets_.LastClicked().window, chat_);
  lastClickedHook_.Fire({MouseEvent::Kind::LeftDown, {500, 700}});
  // Docking looks at the window under the pointer itself, not its root.
  EXPECT_EQ(checked_, (std::vector<WindowId>{main_, chatInput_}));
}

TEST_F(DragInputTest, AClickOutsideTheMatchWindowClosesIt) {
  WindowId match =
      windows_.Add({.className = "SoWindow", .pid = 300, .rect = {1500, 0, 1820, 425}});
  WindowId row = windows_.Add({.parent = match, .rect = {1500, 100, 1820, 200}});
  ResetDesk(match);
  input_.InstallLastClickedHook();

  // A press on a row inside the match window keeps the window open.
  lastClickedHook_.Fire({MouseEvent::Kind::LeftDown, {1600, 150}});
  EXPECT_EQ(windows_.WindowAt({1600, 150}), row);
  EXPECT_EQ(shell_.CurrentWindows().match, match);

  // A press on the chat closes the match window, shown by match becoming 0, and is still recorded
  // as last clicked.
  lastClickedHook_.Fire({MouseEvent::Kind::LeftDown, {500, 700}});
  EXPECT_EQ(shell_.CurrentWindows().match, 0u);
  EXPECT_EQ(targets_.LastClicked().window, chat_);
}

TEST_F(DragInputTest, ADropRemovesTheLastClickedHookUntilItIsReinstalled) {
  // Leaving the list installs the last-clicked hook before the drag starts.
  input_.ListHovered(false);
  input_.PressOnRow(phrase_, 10);
  EXPECT_TRUE(lastClickedHook_.Installed()) << "a drag leaves the hook as it was";
  dragHook_.Fire({MouseEvent::Kind::LeftUp, {500, 700}});
  EXPECT_FALSE(lastClickedHook_.Installed());
  // After the drop only an explicit reinstall brings the hook back.
  input_.InstallLastClickedHook();
  EXPECT_TRUE(lastClickedHook_.Installed());
}

}  // namespace
}  // namespace velquo
