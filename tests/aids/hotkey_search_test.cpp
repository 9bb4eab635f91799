/*
 * Tests HotkeySearch over a fake global hotkey. Start registers the default combination, and a
 * press opens the popup for the focused window's target, given as its window and file name.
 * SetCombo and Start show kTakenNotice when the combination is held elsewhere, and the previous
 * combination is kept. The switch and the combination carry over to a second instance built on the
 * same ports. TearDown waits for the serial worker so that work the aid queued finishes before the
 * fixture's members go.
 */
#include "aids/hotkey_search.h"

#include <gtest/gtest.h>

#include "common/serial_worker.h"
#include "delivery/keys.h"
#include "platform/fake/fake_global_hotkey.h"
#include "store/keyboard_search.h"
#include "support/fake_desk_test.h"

namespace velquo::testing {
namespace {

class HotkeySearchTest : public FakeDeskTest {
 protected:
  void SetUp() override {
    FakeDeskTest::SetUp();
    chat_ = windows_.Add({.className = "ChatWindow", .pid = 42, .rect = {0, 0, 400, 300}});
    processes_.SetImagePath(42, "/usr/bin/chat");
    // Records each target instead of opening a popup window.
    aid_.openPopup = [this](const TargetRecord& target) { opened_.push_back(target); };
  }
  void TearDown() override { worker_.WaitIdle(); }

  std::vector<std::string> ToastTexts() const {
    std::vector<std::string> texts;
    for (const auto& toast : shell_.Toasts()) texts.push_back(toast.text);
    return texts;
  }

  FakeGlobalHotkey hotkey_;
  // A fixed clock value, so every search sees the same time.
  KeyboardSearch search_{store_, [] { return std::int64_t{20000}; }};
  SerialWorker worker_;
  HotkeySearch aid_{{hotkey_, windows_, targets_, store_, search_, shell_, ui_, worker_}};
  WindowId chat_ = 0;
  std::vector<TargetRecord> opened_;
};

TEST_F(HotkeySearchTest, DefaultHotkeyOpensThePopupForTheFocusedWindow) {
  aid_.Start();
  ASSERT_TRUE(hotkey_.Installed());
  EXPECT_EQ(hotkey_.Vk(), 0x20);
  EXPECT_EQ(hotkey_.Modifiers(), modifier::kCtrl | modifier::kAlt);
  windows_.SetFocused(chat_);
  ASSERT_TRUE(hotkey_.Press());
  ASSERT_EQ(opened_.size(), 1u);
  EXPECT_EQ(opened_[0].window, chat_);
  // The file name is the image path's last component, without its directory.
  EXPECT_EQ(opened_[0].fileName, "chat");
  // The index is read only after everything queued on the worker has run.
  worker_.WaitIdle();
  EXPECT_FALSE(search_.Index()->Phrases().empty());  // the seed phrases
}

TEST_F(HotkeySearchTest, AHeldCombinationIsReportedAndTheOldOneKept) {
  aid_.Start();
  hotkey_.SetTaken(true);
  // The fake reports the combination as held, so the call fails with a notice and Combo stays the
  // default.
  EXPECT_FALSE(aid_.SetCombo("Ctrl键 + Shift键 + F键"));
  EXPECT_EQ(ToastTexts().back(), HotkeySearch::kTakenNotice);
  EXPECT_EQ(aid_.Combo(), HotkeySearch::kDefaultCombo);
  hotkey_.SetTaken(false);
  EXPECT_TRUE(aid_.SetCombo("Ctrl键 + Shift键 + F键"));
  EXPECT_EQ(hotkey_.Vk(), 'F');
  EXPECT_EQ(hotkey_.Modifiers(), modifier::kCtrl | modifier::kShift);
}

TEST_F(HotkeySearchTest, TakenAtStartIsReported) {
  hotkey_.SetTaken(true);
  aid_.Start();
  EXPECT_FALSE(hotkey_.Installed());
  EXPECT_EQ(ToastTexts().back(), HotkeySearch::kTakenNotice);
}

TEST_F(HotkeySearchTest, SwitchAndCombinationOutliveTheRun) {
  aid_.Start();
  EXPECT_TRUE(aid_.SetCombo("Alt键 + 空格键"));
  aid_.SetEnabled(false);
  EXPECT_FALSE(hotkey_.Installed());
  FakeGlobalHotkey nextRun;
  // A second instance over the same store and ports stands for the next run; it starts unhooked
  // because the switch was left off.
  HotkeySearch again({nextRun, windows_, targets_, store_, search_, shell_, ui_, worker_});
  again.Start();
  EXPECT_FALSE(nextRun.Installed());
  again.SetEnabled(true);
  EXPECT_EQ(nextRun.Modifiers(), modifier::kAlt);
  // Its refresh on the worker must not outlive it.
  worker_.WaitIdle();
}

}  // namespace
}  // namespace velquo::testing
