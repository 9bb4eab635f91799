/*
 * Tests PasteDelivery on the fake desk. Each Deliver call queues work on the serial lane. That
 * work picks the target window and sets the clipboard to a form the target understands. It
 * activates or clicks the target and sends Ctrl+V. It waits for the target to fetch before any
 * post-action key, then gives the old clipboard back. Tests queue deliveries, call Finish to let
 * the lane drain, and then inspect what the fakes recorded. TestClipboard lets a test refuse named
 * formats or act inside WaitForFetch, which runs on the lane while delivery waits.
 */
#include "delivery/paste.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <thread>

#include "common/serial_worker.h"
#include "common/steady_clock.h"
#include "content/chat_format.h"
#include "platform/fake/fake_clipboard.h"
#include "platform/fake/fake_input_synth.h"
#include "support/fake_desk_test.h"
#include "support/wait_until.h"

namespace velquo {
namespace {

using namespace std::chrono_literals;

// A clipboard that can refuse the chat formats alone, as when the conversion fails, and lets
// the agent act while delivery waits for the target to fetch the paste.
class TestClipboard : public FakeClipboard {
 public:
  bool Set(const ClipboardContent& content) override {
    // Only contents with named formats are refused, so a delivery that falls back to text or files
    // still gets through.
    if (refuseChatFormats && !content.formats.empty()) return false;
    return FakeClipboard::Set(content);
  }
  bool WaitForFetch(std::uint64_t since, std::chrono::milliseconds timeout) override {
    // The hook runs on the lane at every wait. FakeClipboard's wait still decides whether a fetch
    // came in time.
    if (whileWaitingForFetch) whileWaitingForFetch();
    return FakeClipboard::WaitForFetch(since, timeout);
  }
  // Written on the test thread and read on the lane, hence atomic.
  std::atomic<bool> refuseChatFormats{false};
  std::function<void()> whileWaitingForFetch;  // set before a delivery starts
};

// Ctrl (17) and V (86) go down in order, then come up in the same order, as ReplayCombo sends
// combinations. kEnter is 13 down and up.
const std::vector<InputEvent> kCtrlV = {InputEvent::Down(17), InputEvent::Down(86),
                                        InputEvent::Up(17), InputEvent::Up(86)};
const std::vector<InputEvent> kEnter = {InputEvent::Down(13), InputEvent::Up(13)};

std::vector<InputEvent> Join(std::initializer_list<std::vector<InputEvent>> parts) {
  std::vector<InputEvent> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

class PasteTest : public FakeDeskTest {
 protected:
  void SetUp() override {
    FakeDeskTest::SetUp();
    // Pid 900 is this program; the other pids map to the applications the tests paste into.
    processes_.SetImagePath(100, "/opt/wechat/WeChat");
    processes_.SetImagePath(200, "/usr/bin/qq");
    processes_.SetImagePath(300, "/usr/bin/gedit");
    processes_.SetImagePath(900, "/usr/bin/velquo");
    wechat_ =
        windows_.Add({.className = "WeChatMainWndForPC", .pid = 100, .rect = {0, 0, 800, 600}});
    // The WeChat input child has no class or pid of its own. Tests focus it to mimic the click a
    // drop makes.
    wechatInput_ = windows_.Add({.parent = wechat_, .rect = {50, 400, 750, 580}});
    qq_ = windows_.Add({.className = "TXGuiFoundation", .pid = 200, .rect = {800, 0, 1200, 600}});
    editor_ = windows_.Add({.className = "Gedit", .pid = 300, .rect = {0, 600, 800, 1000}});
    // main_ and the match window are registered with the shell as ours, so a drop at (1300,300)
    // lands on our own window.
    main_ = windows_.Add({.className = "MainWindow", .pid = 900, .rect = {1200, 0, 1520, 600}});
    FakeShell::Windows ours;
    ours.main = main_;
    ours.match = windows_.Add({.className = "SoWindow", .pid = 900, .rect = {1500, 0, 1820, 425}});
    ours.matchVisible = true;
    shell_.SetWindows(ours);
  }

  // Runs every queued delivery to its end.
  void Finish() { lane_.WaitIdle(); }

  TestClipboard clipboard_;
  FakeInputSynth input_;
  SerialWorker lane_;  // after everything its tasks use, so it stops first
  PasteDelivery delivery_{
      {clipboard_, windows_, input_, shell_, ui_, targets_, switches_, lane_, SleepFor}};
  WindowId wechat_ = 0;
  WindowId wechatInput_ = 0;
  WindowId qq_ = 0;
  WindowId editor_ = 0;
  WindowId main_ = 0;
};

TEST_F(PasteTest, TheClipboardGetsTheBestFormTheTargetUnderstands) {
  const std::string pdf = "\r\n[file=/tmp/offer.pdf]\r\n";
  struct Case {
    std::string_view name;
    std::string text;
    std::string files;
    std::string_view targetClass;
    bool chatFormatFails;
    std::optional<std::string> wantText;
    std::vector<std::string> wantFiles;
    std::string_view wantFormat;  // empty: no named format
    std::string wantFormatBody;   // the whole document, or a part of it when it ends in "…"
  } cases[] = {
      {"text only to WeChat",
       "你好",
       "\r\n",
       "WeChatMainWndForPC",
       false,
       "",
       {},
       kWeChatFormat,
       "<WeChatRichEditFormat><EditElement type=\"0\"><![CDATA[你好\r\n]]></EditElement>"
       "</WeChatRichEditFormat>"},
      {"text only to QQ",
       "你好",
       "\r\n",
       "TXGuiFoundation",
       false,
       "",
       {},
       kQqFormat,
       "<QQRichEditFormat><EditElement type=\"0\"><![CDATA[你好\r\n]]></EditElement>"
       "</QQRichEditFormat>"},
      {"files only to an editor",
       "",
       pdf,
       "Gedit",
       false,
       std::nullopt,
       {"/tmp/offer.pdf"},
       "",
       ""},
      {"files only to WeChat",
       "",
       pdf,
       "WeChatMainWndForPC",
       false,
       "",
       {},
       kWeChatFormat,
       "<EditElement type=\"3\" filepath=\"/tmp/offer.pdf\" shortcut=\"\" />…"},
      {"text and files to a browser", "你好", pdf, "Navigator", false, "你好", {}, "", ""},
      {"failing chat conversion", "你好", pdf, "WeChatMainWndForPC", true, "你好", {}, "", ""},
  };
  // Navigator gets a firefox program path, so its class is treated as a browser by file name.
  processes_.SetImagePath(500, "/usr/bin/firefox");
  const std::map<std::string_view, WindowId> windows = {
      {"WeChatMainWndForPC", wechat_},
      {"TXGuiFoundation", qq_},
      {"Gedit", editor_},
      {"Navigator", windows_.Add({.className = "Navigator", .pid = 500, .rect = {0, 0, 9, 9}})}};
  // A fetch is marked only while none is counted for the current offer. The first wait ends at
  // once, and the next finds the target quiet instead of timing out.
  clipboard_.whileWaitingForFetch = [&] {
    if (clipboard_.FetchCount() == 0) clipboard_.MarkFetched();
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // When named formats are refused, the last case shows the delivery falling back to the text
    // alone.
    clipboard_.refuseChatFormats = c.chatFormatFails;
    std::optional<ClipboardContent> pasted;  // the first content the delivery set
    // Only the first change is kept: the phrase's offer, not the later give-back of the old
    // clipboard.
    const int watch = clipboard_.WatchChanges([&] {
      if (!pasted) pasted = clipboard_.Content();
    });
    ASSERT_TRUE(targets_.RecordLastClicked(windows.at(c.targetClass)));
    // The files string is passed without its leading CRLF.
    delivery_.DeliverFromList({c.text, c.files.substr(2)});
    Finish();
    clipboard_.UnwatchChanges(watch);
    ASSERT_TRUE(pasted);
    const ClipboardContent got = *pasted;
    EXPECT_EQ(got.text, c.wantText);
    EXPECT_EQ(got.files, c.wantFiles);
    if (c.wantFormat.empty()) {
      EXPECT_TRUE(got.formats.empty());
      continue;
    }
    ASSERT_EQ(got.formats.size(), 1u);
    EXPECT_EQ(got.formats[0].first, c.wantFormat);
    std::string_view want = c.wantFormatBody;
    // "…" is three UTF-8 bytes, hence size() - 3. The rest must appear somewhere in the document.
    if (want.ends_with("…")) {
      EXPECT_NE(got.formats[0].second.find(want.substr(0, want.size() - 3)), std::string::npos)
          << got.formats[0].second;
    } else {
      EXPECT_EQ(got.formats[0].second, want);
    }
  }
}

TEST_F(PasteTest, ADoubleClickPastesIntoTheApplicationClickedLast) {
  store_.AddTargetApp("WeChat", "/opt/wechat/WeChat", "未设置");
  ASSERT_TRUE(targets_.RecordLastClicked(wechat_));
  ASSERT_TRUE(targets_.RecordLastClicked(editor_));
  ASSERT_TRUE(targets_.RecordLastClicked(wechat_));

  delivery_.DeliverFromList({"你好", ""});
  Finish();

  // The last of the three recorded clicks decides the target, and it is activated exactly once.
  EXPECT_EQ(windows_.Activations(), std::vector<WindowId>{wechat_});
  EXPECT_EQ(input_.Events(), kCtrlV);
  EXPECT_EQ(clipboard_.Content().formats.size(), 1u);
  // No add-application offer appears because WeChat is already among the target apps.
  EXPECT_TRUE(shell_.Messages().empty());
}

TEST_F(PasteTest, AMatchResultPastesIntoTheSelectionSourceWithoutOfferAndHidesTheResults) {
  ASSERT_TRUE(targets_.RecordLastClicked(editor_));
  ASSERT_TRUE(targets_.RecordSelectionSource(qq_));

  delivery_.DeliverFromMatches({"你好", ""});
  Finish();

  // For match results the selection source wins over the last clicked window.
  EXPECT_EQ(windows_.Activations(), std::vector<WindowId>{qq_});
  EXPECT_EQ(input_.Events(), kCtrlV);
  ASSERT_EQ(clipboard_.Content().formats.size(), 1u);
  EXPECT_EQ(clipboard_.Content().formats[0].first, kQqFormat);
  EXPECT_TRUE(shell_.Messages().empty());  // qq is not listed, yet no offer
  // Delivering from matches hides the match results window.
  EXPECT_FALSE(shell_.CurrentWindows().matchVisible);
}

TEST_F(PasteTest, ADropClicksAtTheDropPointPastesAndBringsTheHooksBack) {
  store_.AddTargetApp("WeChat", "/opt/wechat/WeChat", "未设置");
  int resumed = 0;
  delivery_.resumeSelectionMatching = [&] { ++resumed; };
  const Point drop{300, 500};
  windows_.SetFocused(wechatInput_);  // as the click at the drop point does

  delivery_.DeliverOnDrop(drop, {"你好", "[file=/tmp/a.png]\r\n"});
  Finish();

  // The click at the drop point comes before Ctrl+V. There is no activation, because that click
  // focused WeChat's input child.
  EXPECT_EQ(input_.Events(),
            Join({{InputEvent::Move(drop), InputEvent::Press(), InputEvent::Release()}, kCtrlV}));
  EXPECT_TRUE(windows_.Activations().empty());
  ASSERT_EQ(clipboard_.Content().formats.size(), 1u);
  EXPECT_NE(clipboard_.Content().formats[0].second.find("/tmp/a.png"), std::string::npos);
  // After a drop, the UI thread is asked to reinstall the last-clicked hook.
  EXPECT_EQ(ui_.Messages(), std::vector<MainMessage>{MainMessage::InstallLastClickedHook});
  EXPECT_EQ(ui_.RunPending(), 0);  // selection matching is off: nothing to resume

  switches_.selectionMatching = true;
  delivery_.DeliverOnDrop(drop, {"你好", ""});
  Finish();
  // With selection matching on, one resume task is queued, and running it calls
  // resumeSelectionMatching once.
  EXPECT_EQ(ui_.RunPending(), 1);
  EXPECT_EQ(resumed, 1);
}

TEST_F(PasteTest, ADropOnAWindowTheClickDidNotFocusActivatesItBeforeTheKeys) {
  store_.AddTargetApp("WeChat", "/opt/wechat/WeChat", "未设置");
  windows_.SetFocused(main_);  // the press that started the drag focused our window
  delivery_.DeliverOnDrop({300, 500}, {"你好", ""});
  Finish();
  EXPECT_EQ(windows_.Activations(), std::vector<WindowId>{wechat_});
  // Seven events: the move, press and release, then Ctrl+V's four, all sent after WeChat was
  // activated.
  EXPECT_EQ(input_.Events().size(), 7u);
}

TEST_F(PasteTest, ADropWaitsForTheRestoredMainWindowToLeaveTheDropPoint) {
  store_.AddTargetApp("WeChat", "/opt/wechat/WeChat", "未设置");
  // The drag card still covers the drop point until the desktop has moved it back.
  windows_.SetRect(main_, {250, 450, 570, 570});
  // main_ covers (300,500) for about 30 ms, so the delivery must wait for the point to clear
  // before clicking.
  std::thread restore([&] {
    std::this_thread::sleep_for(30ms);
    windows_.SetRect(main_, {1200, 0, 1520, 600});
  });
  delivery_.DeliverOnDrop({300, 500}, {"你好", ""});
  Finish();
  restore.join();
  EXPECT_EQ(input_.Events().size(), 7u);
  // The paste reached WeChat once main_ had moved away.
  EXPECT_EQ(clipboard_.Content().formats.at(0).first, kWeChatFormat);
}

TEST_F(PasteTest, ADropOntoOurOwnWindowPastesNothingButBringsTheHooksBack) {
  switches_.selectionMatching = true;
  delivery_.resumeSelectionMatching = [] {};
  delivery_.DeliverOnDrop({1300, 300}, {"你好", ""});
  Finish();
  // (1300,300) lies inside main_, so no keys are sent, though the hooks still come back.
  EXPECT_TRUE(input_.Events().empty());
  EXPECT_TRUE(shell_.Messages().empty());
  EXPECT_EQ(ui_.Messages(), std::vector<MainMessage>{MainMessage::InstallLastClickedHook});
  EXPECT_EQ(ui_.RunPending(), 1);
}

TEST_F(PasteTest, OurOwnWindowsNeverReceiveAPhraseWhateverTheShellKnows) {
  // The process id, not the shell's list, marks the floating window as ours.
  processes_.SetOwnId(900);
  // The floating button under the drop point: ours by its process, not listed by the shell.
  windows_.Add({.className = "SuspensionWindow", .pid = 900, .rect = {280, 480, 330, 530}});
  delivery_.DeliverOnDrop({300, 500}, {"你好", ""});
  Finish();
  EXPECT_TRUE(input_.Events().empty());
  EXPECT_TRUE(shell_.Messages().empty());  // no offer to register ourselves
}

TEST_F(PasteTest, TheOfferComesUntilTheApplicationIsAdded) {
  ASSERT_TRUE(targets_.RecordLastClicked(wechat_));

  // The preset answer is used for the next message box: 1 picks the second button.
  shell_.AnswerMessage(1);  // 取消
  delivery_.DeliverFromList({"你好", ""});
  Finish();
  ASSERT_EQ(shell_.Messages().size(), 1u);
  const MessageRequest offer = shell_.Messages()[0];
  EXPECT_EQ(offer.title, "粘贴成功");
  EXPECT_EQ(offer.text,
            "还可以进一步为此应用添加后置操作，比如粘贴后按下回车键之类...\r\n\r\n"
            "添加后不会再弹此提示");
  EXPECT_EQ(offer.buttons, "添加&&取消");
  // Cancelling adds nothing and posts no UI message.
  EXPECT_TRUE(store_.TargetApps().empty());
  EXPECT_TRUE(ui_.Messages().empty());

  shell_.AnswerMessage(0);  // 添加
  delivery_.DeliverFromList({"你好", ""});
  Finish();
  EXPECT_EQ(shell_.Messages().size(), 2u);
  ASSERT_EQ(store_.TargetApps().size(), 1u);
  EXPECT_EQ(store_.TargetApps()[0].name, "WeChat");
  EXPECT_EQ(store_.TargetApps()[0].path, "/opt/wechat/WeChat");
  EXPECT_EQ(store_.TargetApps()[0].cmd, "未设置");
  // Accepting adds the app with the "未设置" command and opens the apps settings page.
  EXPECT_EQ(ui_.Messages(), std::vector<MainMessage>{MainMessage::OpenSettingsApps});

  delivery_.DeliverFromList({"你好", ""});
  Finish();
  // Once WeChat is listed, the offer stops appearing.
  EXPECT_EQ(shell_.Messages().size(), 2u);
  // Ctrl+V was sent all three times, whatever the answer.
  EXPECT_EQ(input_.Events(), Join({kCtrlV, kCtrlV, kCtrlV}));
}

TEST_F(PasteTest, ThePostActionFollowsOnlyARealCombinationWithTheSwitchOn) {
  struct Case {
    std::string cmd;
    bool postAction;
    std::vector<InputEvent> after;
  } cases[] = {
      {"回车键", true, kEnter},
      {"Ctrl键 + 回车键",
       true,
       {InputEvent::Down(17), InputEvent::Down(13), InputEvent::Up(17), InputEvent::Up(13)}},
      {"未设置", true, {}},
      {"", true, {}},
      {"回车键", false, {}},
  };
  ASSERT_TRUE(targets_.RecordLastClicked(wechat_));
  int id = store_.AddTargetApp("WeChat", "/opt/wechat/WeChat", "");
  // The target fetches every paste at once.
  clipboard_.whileWaitingForFetch = [&] {
    if (clipboard_.FetchCount() == 0) clipboard_.MarkFetched();
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cmd);
    // Each case changes the stored command and the switch on the same app, and starts from cleared
    // input.
    store_.SetTargetAppCmd(id, c.cmd);
    switches_.postAction = c.postAction;
    input_.Clear();
    delivery_.DeliverFromList({"你好", ""});
    Finish();
    // Only a real combination with the switch on adds keys after Ctrl+V. "未设置" and "" add none.
    EXPECT_EQ(input_.Events(), Join({kCtrlV, c.after}));
  }
  EXPECT_TRUE(shell_.Messages().empty());
}

TEST_F(PasteTest, ThePostActionWaitsForTheTargetToFetchThePaste) {
  store_.AddTargetApp("WeChat", "/opt/wechat/WeChat", "回车键");
  ASSERT_TRUE(targets_.RecordLastClicked(wechat_));

  delivery_.DeliverFromList({"你好", ""});
  // After the four Ctrl+V events, a 20 ms pause shows that Enter has not followed.
  ASSERT_TRUE(testing::WaitUntil([&] { return input_.Events().size() == 4; }, 2s));
  std::this_thread::sleep_for(20ms);
  EXPECT_EQ(input_.Events(), kCtrlV);  // no Enter before the fetch
  // Marking the fetch releases the Enter.
  clipboard_.MarkFetched();
  Finish();
  EXPECT_EQ(input_.Events(), Join({kCtrlV, kEnter}));

  // A clipboard manager reads each new content as it comes, before the Ctrl+V: that read is
  // not the target's, and the Enter still waits.
  input_.Clear();
  // The watcher marks a fetch on every clipboard change, so the one it makes for the new offer
  // lands before Ctrl+V.
  const int manager = clipboard_.WatchChanges([&] { clipboard_.MarkFetched(); });
  delivery_.DeliverFromList({"你好", ""});
  ASSERT_TRUE(testing::WaitUntil([&] { return input_.Events().size() == 4; }, 2s));
  // Longer than the quiet after a fetch, within the wait for one.
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(input_.Events(), kCtrlV);
  clipboard_.MarkFetched();
  Finish();
  EXPECT_EQ(input_.Events(), Join({kCtrlV, kEnter}));
  clipboard_.UnwatchChanges(manager);

  // A target that never fetches still gets its Enter once the wait is over.
  input_.Clear();
  // With no fetch at all, WaitForFetch times out, and Finish waits through that before the Enter
  // is sent.
  delivery_.DeliverFromList({"你好", ""});
  Finish();
  EXPECT_EQ(input_.Events(), Join({kCtrlV, kEnter}));
}

TEST_F(PasteTest, NoPostActionGoesToAWindowTheAgentTurnedToWhileTheTargetDidNotFetch) {
  store_.AddTargetApp("WeChat", "/opt/wechat/WeChat", "回车键");
  ASSERT_TRUE(targets_.RecordLastClicked(wechat_));
  // The agent clicks into another window while the paste waits.
  clipboard_.whileWaitingForFetch = [this] { windows_.SetFocused(editor_); };

  delivery_.DeliverFromList({"你好", ""});
  Finish();
  // Focus moved to the editor during the wait, so the Enter is withheld.
  EXPECT_EQ(input_.Events(), kCtrlV);

  input_.Clear();
  delivery_.DeliverOnDrop({300, 500}, {"你好", ""});
  Finish();
  EXPECT_EQ(input_.Events().size(), 7u);  // the click at the drop point and Ctrl+V only
}

TEST_F(PasteTest, ASecondDeliveryWaitsForTheFirstInsteadOfInterleavingItsKeys) {
  store_.AddTargetApp("WeChat", "/opt/wechat/WeChat", "回车键");
  ASSERT_TRUE(targets_.RecordLastClicked(wechat_));
  // The first waits for a fetch that never comes while the drop is posted.
  delivery_.DeliverFromList({"一", ""});
  delivery_.DeliverOnDrop({300, 500}, {"二", ""});
  Finish();
  // The lane runs the deliveries one after the other: the first finishes its Enter after its wait
  // times out, then the drop's events begin.
  EXPECT_EQ(input_.Events(),
            Join({kCtrlV,
                  kEnter,
                  {InputEvent::Move({300, 500}), InputEvent::Press(), InputEvent::Release()},
                  kCtrlV,
                  kEnter}));
}

// What had happened when the target fetched each offer (once, when delivery first waited).
struct FetchLog {
  std::vector<std::size_t> keys;    // input events sent
  std::vector<std::size_t> offers;  // clipboard changes seen
};

TEST_F(PasteTest, AGtkChatClientGetsTheTextThenAllFilesSentWithEnterEachAfterItsFetch) {
  processes_.SetImagePath(400, "/usr/bin/python3.11");
  const WindowId gajim =
      windows_.Add({.className = "Gajim", .pid = 400, .rect = {800, 600, 1200, 1000}});
  store_.AddTargetApp("Gajim", "/usr/bin/python3.11", "回车键");
  ASSERT_TRUE(targets_.RecordLastClicked(gajim));
  std::vector<ClipboardContent> offers;
  clipboard_.WatchChanges([&] { offers.push_back(clipboard_.Content()); });
  FetchLog fetched;
  clipboard_.whileWaitingForFetch = [&] {
    // Only the first wait of each offer is logged and answered.
    if (clipboard_.FetchCount() > 0) return;
    fetched.keys.push_back(input_.Events().size());
    fetched.offers.push_back(offers.size());
    clipboard_.MarkFetched();
  };

  delivery_.DeliverFromList({"好[微笑]", "[file=/tmp/a.png]\r\n[file=/tmp/b.pdf]\r\n"});
  Finish();

  // Text, its post-action; the files, Enter to send them: every key and the next offer only
  // once the offer before was fetched. One send-files page for both: the focus is not back in
  // the message box after a page closes, and a second Ctrl+V would be lost.
  EXPECT_EQ(input_.Events(), Join({kCtrlV, kEnter, kCtrlV, kEnter}));
  // 4 is the first Ctrl+V. 10 adds the text's Enter (2) and the files' Ctrl+V (4).
  EXPECT_EQ(fetched.keys, (std::vector<std::size_t>{4, 10}));
  // Each fetch saw exactly the offers set so far: the text, then the files.
  EXPECT_EQ(fetched.offers, (std::vector<std::size_t>{1, 2}));
  ASSERT_EQ(offers.size(), 2u);
  // For the gtk chat client the emoticon is converted to its Unicode form.
  EXPECT_EQ(offers[0].text, "好🙂");
  EXPECT_EQ(offers[1].files, (std::vector<std::string>{"/tmp/a.png", "/tmp/b.pdf"}));
}

TEST_F(PasteTest, TheKeyWaitsUntilTheTargetStopsAskingForOurFormats) {
  store_.AddTargetApp("WeChat", "/opt/wechat/WeChat", "回车键");
  ASSERT_TRUE(targets_.RecordLastClicked(wechat_));
  // The target asks for a second format after its first; the Enter may only follow that.
  int waits = 0;
  std::vector<InputEvent> beforeSecond;
  clipboard_.whileWaitingForFetch = [&] {
    // The first two waits each see a fetch. The third finds none, and the Enter follows it.
    if (++waits <= 2) {
      if (waits == 2) beforeSecond = input_.Events();
      clipboard_.MarkFetched();
    }
  };
  delivery_.DeliverFromList({"你好", ""});
  Finish();
  // The second fetch came after Ctrl+V but before any Enter.
  EXPECT_EQ(beforeSecond, kCtrlV);
  EXPECT_EQ(input_.Events(), Join({kCtrlV, kEnter}));
  EXPECT_EQ(waits, 3);  // the third wait found the target quiet
}

TEST_F(PasteTest, TheClipboardGetsBackWhatItHeldUnlessTheAgentCopiedMeanwhile) {
  store_.AddTargetApp("gedit", "/usr/bin/gedit", "回车键");
  ASSERT_TRUE(targets_.RecordLastClicked(editor_));
  ClipboardContent before;
  before.text = "the agent's";
  // Non-text formats are included to show that the give-back restores every format, not only text.
  before.formats = {{"image/png", "PNG"}, {"text/html", "<b>x</b>"}};
  ASSERT_TRUE(clipboard_.Set(before));
  std::vector<std::size_t> keysAtChange;
  clipboard_.WatchChanges([&] { keysAtChange.push_back(input_.Events().size()); });
  clipboard_.whileWaitingForFetch = [&] {
    if (clipboard_.FetchCount() == 0) clipboard_.MarkFetched();
  };

  delivery_.DeliverFromList({"你好", ""});
  Finish();
  // Given back after the paste and its post-action, every format of it.
  EXPECT_EQ(input_.Events(), Join({kCtrlV, kEnter}));
  // Changes came at 0 keys (the phrase's offer before Ctrl+V) and at 6 keys (the give-back after
  // Ctrl+V and Enter).
  EXPECT_EQ(keysAtChange, (std::vector<std::size_t>{0, 6}));
  EXPECT_EQ(clipboard_.Content().text, before.text);
  EXPECT_EQ(clipboard_.Content().formats, before.formats);

  // The agent copies something while the target fetches: that stays.
  ClipboardContent copied;
  copied.text = "copied meanwhile";
  // Setting the clipboard inside the wait counts as the agent's copy, so delivery leaves it in
  // place.
  clipboard_.whileWaitingForFetch = [&] {
    if (clipboard_.FetchCount() > 0) return;
    clipboard_.Set(copied);
    clipboard_.MarkFetched();
  };
  delivery_.DeliverFromList({"你好", ""});
  Finish();
  EXPECT_EQ(clipboard_.Content().text, "copied meanwhile");
}

TEST_F(PasteTest, TheClipboardChangesUnderATargetOnlyAfterItPausedBetweenItsReads) {
  // A browser on a busy machine: the text at once, the HTML 150 ms later. A clipboard that
  // changed in between makes it drop the whole paste, whether the agent's clipboard was given
  // back or the phrase's files were offered next.
  processes_.SetImagePath(500, "/usr/lib/chromium/chromium");
  const WindowId browser =
      windows_.Add({.className = "Chromium", .pid = 500, .rect = {800, 600, 1200, 1000}});
  struct Case {
    const char* name;
    WindowId target;
    PhraseToDeliver phrase;
    std::size_t offers;  // clipboard changes: each step's offer and the give-back
  };
  for (const Case& c : {Case{"given back", editor_, {"你好", ""}, 2},
                        Case{"files next", browser, {"你好", "[file=/tmp/b.pdf]\r\n"}, 3}}) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(targets_.RecordLastClicked(c.target));
    ClipboardContent before;
    before.text = "the agent's";
    ASSERT_TRUE(clipboard_.Set(before));
    std::size_t changes = 0;
    const int watch = clipboard_.WatchChanges([&] { ++changes; });
    input_.Clear();
    std::vector<std::optional<std::string>> read;
    // The target reads twice, 150 ms apart, marking a fetch each time. Both reads must still see
    // the phrase.
    std::thread target([&] {
      ASSERT_TRUE(testing::WaitUntil([&] { return input_.Events().size() >= kCtrlV.size(); }, 5s));
      read.push_back(clipboard_.Content().text);
      clipboard_.MarkFetched();
      std::this_thread::sleep_for(150ms);
      read.push_back(clipboard_.Content().text);
      clipboard_.MarkFetched();
    });
    delivery_.DeliverFromList(c.phrase);
    target.join();
    Finish();
    EXPECT_EQ(read, (std::vector<std::optional<std::string>>{"你好", "你好"}));
    clipboard_.UnwatchChanges(watch);
    EXPECT_EQ(changes, c.offers);
    EXPECT_EQ(clipboard_.Content().text, "the agent's");
  }
}

TEST_F(PasteTest, EveryGestureCountsTheUseOfThePhraseItPastedAndOnlyThat) {
  ASSERT_TRUE(targets_.RecordLastClicked(wechat_));
  ASSERT_TRUE(targets_.RecordSelectionSource(wechat_));
  // Copied before the test changes focus, for the keyboard-search cases.
  const TargetRecord wechat = targets_.LastClicked();
  windows_.SetFocused(wechatInput_);
  std::vector<int> counted;  // on the lane, read after Finish
  delivery_.pasted = [&](int id) { counted.push_back(id); };
  delivery_.resumeSelectionMatching = [] {};
  // Only a phrase carrying the library id 7 is counted. The id-less phrase and the failed or
  // self-targeted deliveries count nothing.
  const PhraseToDeliver phrase{"你好", "", 7};
  struct Case {
    std::string_view name;
    std::function<void()> deliver;
    bool clipboardFails;
    std::vector<int> counted;
  } cases[] = {
      {"double-click", [&] { delivery_.DeliverFromList(phrase); }, false, {7}},
      {"match result", [&] { delivery_.DeliverFromMatches(phrase); }, false, {7}},
      {"drop",
       [&] {
         delivery_.DeliverOnDrop({300, 500}, phrase);
       },
       false,
       {7}},
      {"keyboard search", [&] { delivery_.DeliverFromSearch(phrase, wechat, false); }, false, {7}},
      {"keyboard search, clipboard only",
       [&] { delivery_.DeliverFromSearch(phrase, wechat, true); },
       false,
       {7}},
      {"a phrase the library does not know",
       [&] {
         delivery_.DeliverFromList({"你好", ""});
       },
       false,
       {}},
      {"drop onto our own window",
       [&] {
         delivery_.DeliverOnDrop({1300, 300}, phrase);
       },
       false,
       {}},
      {"clipboard refused, double-click", [&] { delivery_.DeliverFromList(phrase); }, true, {}},
      {"clipboard refused, drop",
       [&] {
         delivery_.DeliverOnDrop({300, 500}, phrase);
       },
       true,
       {}},
      {"clipboard refused, keyboard search",
       [&] { delivery_.DeliverFromSearch(phrase, wechat, true); },
       true,
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    counted.clear();
    // Each case sets whether clipboard writes fail, so refused cases count nothing.
    clipboard_.FailSets(c.clipboardFails);
    c.deliver();
    Finish();
    EXPECT_EQ(counted, c.counted);
  }
}

TEST_F(PasteTest, NothingIsPastedWhenTheClipboardOrTheTargetIsNotThere) {
  ASSERT_TRUE(targets_.RecordLastClicked(wechat_));
  clipboard_.FailSets(true);
  delivery_.DeliverFromList({"你好", ""});
  delivery_.DeliverOnDrop({300, 500}, {"你好", ""});
  Finish();
  clipboard_.FailSets(false);

  windows_.Close(wechat_);
  delivery_.DeliverFromList({"你好", ""});
  Finish();

  EXPECT_TRUE(input_.Events().empty());
  EXPECT_TRUE(shell_.Messages().empty());
  std::vector<FakeShell::Toast> toasts = shell_.Toasts();
  // Three error toasts: two for the refused clipboard, one for the closed window.
  ASSERT_EQ(toasts.size(), 3u);
  for (const auto& toast : toasts) EXPECT_EQ(toast.kind, "错误");
  EXPECT_EQ(toasts[0].text, "剪贴板不可用，短语未粘贴");
  EXPECT_EQ(toasts[2].text, "找不到要粘贴的窗口，短语未粘贴");
}

}  // namespace
}  // namespace velquo
