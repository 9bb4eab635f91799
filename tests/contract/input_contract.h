#pragma once

// Promises the input ports keep together: what InputSynth sends reaches the GlobalMouseHook
// and the KeyWatcher of the same desktop, as any other application's input would. The desk
// provides:
//   UiThread& ui();
//   InputSynth& synth();
//   GlobalMouseHook& mouseHook();
//   KeyWatcher& keyWatcher();
//   void PumpUntil(std::function<bool()> done, std::chrono::milliseconds timeout);
// Events reach the callbacks in the order they were sent, so "nothing more arrived" is
// checked after a later event that did arrive, not after a guessed pause.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <utility>
#include <vector>

#include "platform/global_mouse_hook.h"
#include "platform/input_synth.h"
#include "platform/key_watcher.h"
#include "platform/ui_thread.h"

namespace velquo::contract {

// How many reports were of a key that had just gone down.
inline int Presses(const std::vector<KeyNotice>& notices) {
  return static_cast<int>(std::ranges::count(notices, false, &KeyNotice::held));
}

template <typename Desk>
class InputContract : public ::testing::Test {
 protected:
  using Seen = std::vector<std::pair<MouseEvent::Kind, Point>>;

  // Records every hook callback; `allOnUi` turns false if one ran off the UI thread.
  GlobalMouseHook::Callback RecordInto(Seen& seen) {
    return [this, &seen](const MouseEvent& e) {
      allOnUi_ = allOnUi_ && desk_.ui().IsUiThread();
      seen.emplace_back(e.kind, e.pos);
    };
  }
  void ClickAt(Point p) {
    desk_.synth().MovePointer(p);
    desk_.synth().LeftDown();
    desk_.synth().LeftUp();
  }
  // Until `seen` holds a release at `p`.
  bool WaitForReleaseAt(const Seen& seen, Point p) {
    const std::pair<MouseEvent::Kind, Point> release{MouseEvent::Kind::LeftUp, p};
    desk_.PumpUntil([&] { return std::ranges::find(seen, release) != seen.end(); },
                    std::chrono::seconds(10));
    return std::ranges::find(seen, release) != seen.end();
  }
  KeyWatcher::Callback RecordInto(std::vector<KeyNotice>& notices) {
    return [this, &notices](const KeyNotice& n) {
      allOnUi_ = allOnUi_ && desk_.ui().IsUiThread();
      notices.push_back(n);
    };
  }

  Desk desk_;
  bool allOnUi_ = true;
};

TYPED_TEST_SUITE_P(InputContract);

TYPED_TEST_P(InputContract, ADragReachesTheMouseHookWithItsKindsAndPoints) {
  GlobalMouseHook& hook = this->desk_.mouseHook();
  InputSynth& synth = this->desk_.synth();
  typename TestFixture::Seen seen;
  ASSERT_TRUE(hook.Install(this->RecordInto(seen)));
  EXPECT_TRUE(hook.Installed());

  synth.MovePointer({300, 260});
  synth.LeftDown();
  synth.MovePointer({640, 410});  // motion itself is not reported
  synth.LeftUp();
  ASSERT_TRUE(this->WaitForReleaseAt(seen, {640, 410}));
  EXPECT_EQ(seen, (typename TestFixture::Seen{{MouseEvent::Kind::LeftDown, {300, 260}},
                                             {MouseEvent::Kind::LeftUp, {640, 410}}}));
  EXPECT_TRUE(this->allOnUi_);
  hook.Remove();
}

TYPED_TEST_P(InputContract, OnlyTheLatestCallbackHearsAndARemovedHookHearsNothing) {
  GlobalMouseHook& hook = this->desk_.mouseHook();
  typename TestFixture::Seen replaced, first, second;
  ASSERT_TRUE(hook.Install(this->RecordInto(replaced)));
  ASSERT_TRUE(hook.Install(this->RecordInto(first)));
  EXPECT_TRUE(hook.Installed());
  this->ClickAt({200, 200});
  ASSERT_TRUE(this->WaitForReleaseAt(first, {200, 200}));
  EXPECT_EQ(replaced, typename TestFixture::Seen{}) << "the replaced callback still hears";

  // Removed, it hears nothing more, not even a click made before that is still on its way.
  const std::size_t firstAtRemoval = first.size();
  this->ClickAt({260, 230});
  hook.Remove();
  EXPECT_FALSE(hook.Installed());
  this->ClickAt({280, 250});
  ASSERT_TRUE(hook.Install(this->RecordInto(second)));
  this->ClickAt({320, 290});
  ASSERT_TRUE(this->WaitForReleaseAt(second, {320, 290}));
  EXPECT_EQ(first.size(), firstAtRemoval) << "the removed hook heard a click";
  hook.Remove();
}

// CapsLock is pressed an even number of times so that its lock ends as it was.
TYPED_TEST_P(InputContract, EveryPressOfTheWatchedKeyAndNoOtherReachesTheKeyWatcher) {
  KeyWatcher& watcher = this->desk_.keyWatcher();
  InputSynth& synth = this->desk_.synth();
  std::vector<KeyNotice> notices;
  ASSERT_TRUE(watcher.Install(vk::kCapital, 60000, this->RecordInto(notices)));

  for (int vk : {vk::kShift, vk::kCapital, vk::kShift, vk::kCapital}) {
    synth.KeyDown(vk);
    synth.KeyUp(vk);
  }
  this->desk_.PumpUntil([&] { return notices.size() >= 2; }, std::chrono::seconds(10));
  ASSERT_EQ(notices.size(), 2u);
  for (const KeyNotice& n : notices) {
    EXPECT_EQ(n.vk, vk::kCapital);
    EXPECT_FALSE(n.held);
  }
  EXPECT_LE(notices[0].timeMs, notices[1].timeMs);
  EXPECT_TRUE(this->allOnUi_);

  // Removed, it hears nothing more, not even a press made before that is still on its way.
  synth.KeyDown(vk::kCapital);
  synth.KeyUp(vk::kCapital);
  watcher.Remove();
  std::vector<KeyNotice> later;
  ASSERT_TRUE(watcher.Install(vk::kCapital, 60000, this->RecordInto(later)));
  synth.KeyDown(vk::kCapital);
  synth.KeyUp(vk::kCapital);
  this->desk_.PumpUntil([&] { return !later.empty(); }, std::chrono::seconds(10));
  EXPECT_FALSE(later.empty());
  EXPECT_EQ(notices.size(), 2u) << "the removed watcher heard a press";
  watcher.Remove();
}

// F8 repeats on the X server while held; that repeat is no new press.
TYPED_TEST_P(InputContract, AHeldKeyIsReportedAgainUntilItIsReleased) {
  constexpr int kF8 = 0x77;
  KeyWatcher& watcher = this->desk_.keyWatcher();
  InputSynth& synth = this->desk_.synth();
  std::vector<KeyNotice> notices;
  ASSERT_TRUE(watcher.Install(kF8, 250, this->RecordInto(notices)));

  synth.KeyDown(kF8);
  this->desk_.PumpUntil([&] { return notices.size() >= 3; }, std::chrono::seconds(10));
  synth.KeyDown(kF8);  // as a repeat sends it
  this->desk_.PumpUntil([&] { return notices.size() >= 4; }, std::chrono::seconds(10));
  synth.KeyUp(kF8);
  ASSERT_GE(notices.size(), 4u);
  EXPECT_EQ(Presses(notices), 1) << "a held key was reported as pressed again";
  EXPECT_FALSE(notices[0].held);
  for (std::size_t i = 1; i < notices.size(); ++i) {
    EXPECT_EQ(notices[i].vk, kF8);
    EXPECT_LE(notices[i - 1].timeMs, notices[i].timeMs);
  }

  // Released, it is not reported as held any more: a quick tap later brings one press and,
  // for several intervals after, nothing else.
  synth.KeyDown(kF8);
  synth.KeyUp(kF8);
  this->desk_.PumpUntil([&] { return Presses(notices) == 2; }, std::chrono::seconds(10));
  ASSERT_EQ(Presses(notices), 2);
  const std::size_t atTap = notices.size();
  this->desk_.PumpUntil([] { return false; }, std::chrono::milliseconds(1000));
  EXPECT_EQ(notices.size(), atTap) << "reported as held after its release";
  watcher.Remove();
}

REGISTER_TYPED_TEST_SUITE_P(InputContract, ADragReachesTheMouseHookWithItsKindsAndPoints,
                            OnlyTheLatestCallbackHearsAndARemovedHookHearsNothing,
                            EveryPressOfTheWatchedKeyAndNoOtherReachesTheKeyWatcher,
                            AHeldKeyIsReportedAgainUntilItIsReleased);

}  // namespace velquo::contract
