// The mouse hook and the key watcher over a scripted stream of desktop input.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/fake/fake_ui_thread.h"
#include "platform/input_synth.h"
#include "platform/x11/input_source.h"
#include "platform/x11/x11_global_mouse_hook.h"
#include "platform/x11/x11_input_feed.h"
#include "platform/x11/x11_key_watcher.h"

namespace velquo {
namespace {

// An InputSource driven by hand: Send gives each raw event to every registered listener, and Tick
// fires each listener whose deadline has come.
class ScriptedSource : public InputSource {
 public:
  bool Add(InputListener* listener) override {
    // With fail set every Add refuses, and the hook must report its install as failed.
    if (fail) return false;
    // A listener added twice stays registered once, so the tests can see that reinstalling does
    // not add a second listener.
    if (std::ranges::find(listeners, listener) == listeners.end()) listeners.push_back(listener);
    return true;
  }
  void Remove(InputListener* listener) override { std::erase(listeners, listener); }
  void Send(RawInput input) {
    for (InputListener* l : listeners) l->OnInput(input);
  }
  void Tick(std::int64_t now) {
    for (InputListener* l : listeners) {
      std::int64_t d = l->NextDeadline();
      // A negative deadline means the listener waits for nothing; otherwise it fires once the
      // scripted clock reaches that time.
      if (d >= 0 && d <= now) l->OnDeadline(now);
    }
  }
  std::vector<InputListener*> listeners;
  bool fail = false;
};

RawInput Button(RawInput::Type type, unsigned long button, Point pos) {
  return {.type = type, .detail = button, .pos = pos, .timeMs = 0};
}

TEST(GlobalMouseHookTest, PostsLeftAndRightButtonsWithTheirPositions) {
  ScriptedSource source;
  FakeUiThread ui;
  X11GlobalMouseHook hook(source, ui);
  std::vector<MouseEvent> seen;
  ASSERT_TRUE(hook.Install([&](const MouseEvent& e) { seen.push_back(e); }));
  using T = RawInput::Type;
  source.Send(Button(T::ButtonDown, 1, {10, 20}));
  source.Send(Button(T::ButtonUp, 1, {30, 40}));
  source.Send(Button(T::ButtonDown, 2, {0, 0}));  // middle
  source.Send(Button(T::ButtonDown, 4, {0, 0}));  // wheel
  source.Send(Button(T::ButtonDown, 3, {5, 6}));
  source.Send(Button(T::ButtonUp, 3, {5, 6}));
  // Of these seven inputs only the four left and right button events become MouseEvents; middle,
  // wheel and key are ignored.
  source.Send({.type = T::KeyDown, .detail = XK_a, .pos = {}, .timeMs = 0});
  EXPECT_TRUE(seen.empty());  // nothing runs outside the UI thread
  ui.RunPending();
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0].kind, MouseEvent::Kind::LeftDown);
  EXPECT_EQ(seen[0].pos, (Point{10, 20}));
  EXPECT_EQ(seen[1].kind, MouseEvent::Kind::LeftUp);
  EXPECT_EQ(seen[1].pos, (Point{30, 40}));
  EXPECT_EQ(seen[2].kind, MouseEvent::Kind::RightDown);
  EXPECT_EQ(seen[3].kind, MouseEvent::Kind::RightUp);
}

TEST(GlobalMouseHookTest, RemovalDropsEventsAlreadyPostedAndReinstallingReplacesTheCallback) {
  ScriptedSource source;
  FakeUiThread ui;
  X11GlobalMouseHook hook(source, ui);
  int first = 0;
  int second = 0;
  ASSERT_TRUE(hook.Install([&](const MouseEvent&) { ++first; }));
  // A second Install replaces the first callback without a second listener, as the size check
  // shows.
  ASSERT_TRUE(hook.Install([&](const MouseEvent&) { ++second; }));
  EXPECT_EQ(source.listeners.size(), 1u);
  source.Send(Button(RawInput::Type::ButtonDown, 1, {}));
  // The press is already posted, but Remove comes before RunPending, so neither callback may see
  // it.
  hook.Remove();
  EXPECT_FALSE(hook.Installed());
  EXPECT_TRUE(source.listeners.empty());
  ui.RunPending();
  EXPECT_EQ(first + second, 0);

  ASSERT_TRUE(hook.Install([&](const MouseEvent&) { ++second; }));
  source.Send(Button(RawInput::Type::ButtonDown, 1, {}));
  ui.RunPending();
  EXPECT_EQ(second, 1);
  EXPECT_EQ(first, 0);
}

TEST(GlobalMouseHookTest, ADesktopWithoutRecordingRefusesTheInstall) {
  ScriptedSource source;
  source.fail = true;
  FakeUiThread ui;
  X11GlobalMouseHook hook(source, ui);
  EXPECT_FALSE(hook.Install([](const MouseEvent&) {}));
  EXPECT_FALSE(hook.Installed());
}

// Each test starts with a watcher for Caps Lock (vk::kCapital) with a 250 ms held interval,
// collecting notices through the fake UI thread.
class KeyWatcherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(watcher_.Install(vk::kCapital, 250,
                                 [this](const KeyNotice& notice) { notices_.push_back(notice); }));
  }
  void Key(RawInput::Type type, unsigned long keysym, std::int64_t t) {
    source_.Send({.type = type, .detail = keysym, .pos = {}, .timeMs = t});
  }
  // The reports so far, as "p@time" for a press and "h@time" for a held key.
  std::string Reports() {
    // Notices reach notices_ only when posted tasks run, so each call first drains the fake UI
    // queue.
    ui_.RunPending();
    std::string out;
    for (const KeyNotice& n : notices_) {
      EXPECT_EQ(n.vk, vk::kCapital);
      out += (n.held ? " h@" : " p@") + std::to_string(n.timeMs);
    }
    return out;
  }

  ScriptedSource source_;
  FakeUiThread ui_;
  X11KeyWatcher watcher_{source_, ui_};
  std::vector<KeyNotice> notices_;
};

TEST_F(KeyWatcherTest, EveryPressAtOnceAndAHeldKeyOncePerInterval) {
  using T = RawInput::Type;
  Key(T::KeyDown, XK_Caps_Lock, 1000);
  EXPECT_EQ(Reports(), " p@1000");
  // 1249 is one millisecond short of 1000 + 250, so no held report yet; 1250 gives the first and
  // 1500 the next.
  source_.Tick(1249);
  EXPECT_EQ(Reports(), " p@1000");
  source_.Tick(1250);
  source_.Tick(1500);
  EXPECT_EQ(Reports(), " p@1000 h@1250 h@1500");
  Key(T::KeyUp, XK_Caps_Lock, 1600);
  // After the release at 1600 a much later tick reports nothing, as the key is no longer held.
  source_.Tick(5000);
  // Presses closer together than the held interval are each reported.
  Key(T::KeyDown, XK_Caps_Lock, 6000);
  Key(T::KeyUp, XK_Caps_Lock, 6040);
  Key(T::KeyDown, XK_Caps_Lock, 6090);
  Key(T::KeyUp, XK_Caps_Lock, 6130);
  EXPECT_EQ(Reports(), " p@1000 h@1250 h@1500 p@6000 p@6090");
}

TEST_F(KeyWatcherTest, AutoRepeatIsNoPress) {
  using T = RawInput::Type;
  Key(T::KeyDown, XK_Caps_Lock, 1000);
  // KeyDowns at 1150 and 1200 without a KeyUp are repeats: no new press, and the held time still
  // counts from 1000, giving h@1250.
  Key(T::KeyDown, XK_Caps_Lock, 1150);
  Key(T::KeyDown, XK_Caps_Lock, 1200);
  source_.Tick(1250);
  Key(T::KeyUp, XK_Caps_Lock, 1260);
  EXPECT_EQ(Reports(), " p@1000 h@1250");
}

TEST_F(KeyWatcherTest, OtherKeysAndARemovedWatcherNotifyNothing) {
  using T = RawInput::Type;
  Key(T::KeyDown, XK_a, 0);
  Key(T::KeyDown, XK_Shift_L, 0);
  EXPECT_EQ(Reports(), "");
  Key(T::KeyDown, XK_Caps_Lock, 0);
  watcher_.Remove();
  EXPECT_EQ(Reports(), "");  // posted before the removal, dropped
  EXPECT_TRUE(source_.listeners.empty());
}

TEST(DecodeDeviceEventTest, ReadsTypeDetailAndRootPosition) {
  // A 32-byte core protocol event built by hand: type in byte 0, detail in byte 1, root x and y as
  // 16-bit values at bytes 20 and 22.
  unsigned char wire[32] = {};
  wire[0] = 4;  // ButtonPress
  wire[1] = 1;
  std::int16_t x = 1234;
  std::int16_t y = -5;
  std::memcpy(wire + 20, &x, 2);
  std::memcpy(wire + 22, &y, 2);
  // memcpy wrote the coordinates in host byte order, and the last argument here is false to match
  // that order.
  std::optional<RawInput> input = DecodeDeviceEvent(wire, sizeof wire, false);
  ASSERT_TRUE(input);
  EXPECT_EQ(input->type, RawInput::Type::ButtonDown);
  EXPECT_EQ(input->detail, 1u);
  EXPECT_EQ(input->pos, (Point{1234, -5}));

  // With each coordinate's two bytes swapped, passing true must still give the same position.
  std::swap(wire[20], wire[21]);
  std::swap(wire[22], wire[23]);
  wire[0] = 3 | 0x80;  // KeyRelease, sent by a client
  input = DecodeDeviceEvent(wire, sizeof wire, true);
  ASSERT_TRUE(input);
  EXPECT_EQ(input->type, RawInput::Type::KeyUp);
  EXPECT_EQ(input->pos, (Point{1234, -5}));

  wire[0] = 6;  // MotionNotify
  // Motion is not decoded, and an 8-byte buffer is too short for any event.
  EXPECT_FALSE(DecodeDeviceEvent(wire, sizeof wire, false));
  EXPECT_FALSE(DecodeDeviceEvent(wire, 8, false));
}

}  // namespace
}  // namespace velquo
