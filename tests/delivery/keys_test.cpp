/*
 * Tests the key descriptor functions. DescribeKey turns a virtual-key code plus modifier mask into
 * a display string. KeyCodeOf maps one key's name back to its code. ReplayCombo sends a
 * descriptor's key presses to an InputSynth. StoreCmd saves a descriptor as a target app's
 * command. The tests tie the first two together: every name DescribeKey produces must come back
 * from KeyCodeOf as the same code, which is what lets a captured combination be replayed later.
 */
#include "delivery/keys.h"

#include <gtest/gtest.h>

#include "common/data_dir.h"
#include "platform/fake/fake_input_synth.h"
#include "store/phrase_store.h"
#include "support/temp_dir.h"

namespace velquo {
namespace {

using modifier::kAlt;
using modifier::kCtrl;
using modifier::kShift;

TEST(DescribeKey, ModifierPrefixesAndTheKeysThatMeanNone) {
  struct Case {
    int vk;
    int modifiers;
    std::string_view descriptor;
  };
  // The cases pin down the edge cases. Three modifiers at once, or Backspace (8) and Delete (46)
  // alone, give "未设置". Code 255 alone gives "", but with Ctrl it gives "未设置", so the empty string
  // and kNoPostAction are distinct results.
  const Case cases[] = {
      {13, 0, "回车键"},
      {13, kCtrl, "Ctrl键 + 回车键"},
      {65, kShift, "Shift键 + A键"},
      {65, kAlt, "Alt键 + A键"},
      // Modifiers read Ctrl, Alt, Shift, Win, whatever was pressed first.
      {65, kCtrl | kShift, "Ctrl键 + Shift键 + A键"},
      {65, kCtrl | kAlt, "Ctrl键 + Alt键 + A键"},
      {65, kShift | kAlt, "Alt键 + Shift键 + A键"},
      {65, modifier::kWin, "Win键 + A键"},
      {65, kShift | modifier::kWin, "Shift键 + Win键 + A键"},
      {65, kCtrl | modifier::kWin, "Ctrl键 + Win键 + A键"},
      {65, kCtrl | kShift | kAlt, "未设置"},
      {65, kCtrl | kShift | modifier::kWin, "未设置"},
      {8, 0, "未设置"},
      {46, 0, "未设置"},
      {8, kCtrl, "Ctrl键 + 退格键"},
      {255, 0, ""},
      {255, kCtrl, "未设置"},
      {48, 0, "0键"},
      {127, 0, "F16键"},
      {20, 0, "Caps Lock键"},
      {3, 0, "Break"},
      {162, kShift, "Shift键 + 左CTRL键"},
  };
  // Each failure prints the code and mask, so it names its case.
  for (const Case& c : cases) {
    EXPECT_EQ(DescribeKey(c.vk, c.modifiers), c.descriptor) << c.vk << "/" << c.modifiers;
  }
}

TEST(KeyCodeOf, EveryCapturedNameReplaysAsItsOwnKey) {
  int named = 0;
  // All 256 codes are tried without modifiers. Codes that give "" or kNoPostAction have no
  // replayable name and are skipped.
  for (int vk = 0; vk < 256; ++vk) {
    std::string name = DescribeKey(vk, 0);
    if (name.empty() || name == kNoPostAction) continue;
    ++named;
    EXPECT_EQ(KeyCodeOf(name), vk) << name;
  }
  // 41 single keys, 10 digits, 26 letters and 16 function keys; Backspace and Delete alone
  // describe as "未设置".
  EXPECT_EQ(named, 41 + 10 + 26 + 16 - 2);
  // Backspace and Delete were skipped in the loop, so their names are checked here directly.
  EXPECT_EQ(KeyCodeOf("退格键"), 8);
  EXPECT_EQ(KeyCodeOf("Del键"), 46);
}

TEST(KeyCodeOf, TheFourComparisons) {
  const std::pair<std::string_view, int> cases[] = {
      // lowered, then exact
      {"ctrl键", 17},
      {"CTRL键", 17},
      {"左SHIFT键", 160},
      {"PAGEUP键", 33},
      // raised, then exact
      {"a键", 65},
      {"f12键", 123},
      {"左ctrl键", 162},
      // without regard to case
      {"CAPSLOCK键", 20},
      {"numlock键", 144},
      {"ScrollLock键", 145},
      // exact
      {"Tab键", 9},
      {"tab键", 0},
      {"TAB键", 0},
      {"break键", 3},
      {"BREAK键", 0},
      {"~", 192},
      {"反撇号键", 192},
      {"回车键", 13},
      // unknown
      {"", 0},
      {"Enter", 0},
      {"未设置", 0},
      {"ctrl", 0},
  };
  // KeyCodeOf returns 0 for a name that matches under none of the four comparisons.
  for (auto [name, vk] : cases) EXPECT_EQ(KeyCodeOf(name), vk) << name;
}

// Builds the down/up events, with no point, in the shape FakeInputSynth records.
std::vector<InputEvent> Keys(std::initializer_list<std::pair<bool, int>> keys) {
  std::vector<InputEvent> events;
  for (auto [down, vk] : keys) {
    events.push_back({down ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp, vk, {}});
  }
  return events;
}

TEST(ReplayCombo, DownsInOrderThenUpsInTheSameOrder) {
  constexpr bool D = true;
  constexpr bool U = false;
  struct Case {
    std::string_view descriptor;
    std::vector<InputEvent> events;
  };
  // The keys are pressed in the written order, not DescribeKey's order: Shift comes before Ctrl
  // for "Shift键 + Ctrl键 + F5键". The releases follow in that same order, not reversed.
  const Case cases[] = {
      {"回车键", Keys({{D, 13}, {U, 13}})},
      {"Ctrl键 + 回车键", Keys({{D, 17}, {D, 13}, {U, 17}, {U, 13}})},
      {"ctrl键 + a键", Keys({{D, 17}, {D, 65}, {U, 17}, {U, 65}})},
      {"Shift键 + Ctrl键 + F5键", Keys({{D, 16}, {D, 17}, {D, 116}, {U, 16}, {U, 17}, {U, 116}})},
      {"NumLock键", Keys({{D, 144}, {U, 144}})},
      {"Caps Lock键", Keys({{D, 20}, {U, 20}})},
      {"Ctrl键 + Break", Keys({{D, 17}, {D, 3}, {U, 17}, {U, 3}})},
      // The first key is sent even unknown; later unknown keys are not.
      {"未知键 + A键", Keys({{D, 0}, {D, 65}, {U, 0}, {U, 65}})},
      {"Ctrl键 + 未知键", Keys({{D, 17}, {U, 17}})},
      {"Ctrl键 + ", Keys({{D, 17}, {U, 17}})},
      {"Ctrl键 + Alt键 + Shift键 + A键", {}},
      {"", {}},
  };
  // Each case gets a fresh FakeInputSynth, so no events carry over between cases.
  for (const Case& c : cases) {
    FakeInputSynth input;
    ReplayCombo(input, c.descriptor);
    EXPECT_EQ(input.Events(), c.events) << c.descriptor;
  }
}

TEST(StoreCmd, StoresTheDescriptorUnlessItIsEmpty) {
  testing::TempDir dir;
  PhraseStore store;
  ASSERT_TRUE(store.StartUp(ResolveDataDir()));
  int id = store.AddTargetApp("WeChat.exe", "/opt/wechat/WeChat.exe", "未设置");
  // A zero id would mean the app was not added.
  ASSERT_NE(id, 0);

  StoreCmd(store, id, "Ctrl键 + 回车键");
  ASSERT_EQ(store.TargetApps().size(), 1u);
  EXPECT_EQ(store.TargetApps()[0].cmd, "Ctrl键 + 回车键");

  // An empty descriptor is ignored, so the earlier command stays.
  StoreCmd(store, id, "");
  EXPECT_EQ(store.TargetApps()[0].cmd, "Ctrl键 + 回车键");
}

}  // namespace
}  // namespace velquo
