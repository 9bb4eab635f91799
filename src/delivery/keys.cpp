/*
 * Maps virtual key codes to the Chinese key names stored as a target application's post-action
 * descriptor, such as "Ctrl键 + V键", and back. DescribeKey builds a descriptor from a captured key
 * and modifier mask, KeyCodeOf resolves each name through a table that also accepts older
 * spellings, and ReplayCombo splits a descriptor on " + " and presses the keys through InputSynth.
 * The table is built once on first use and searched in order, so the first row accepting a name
 * wins.
 */
#include "delivery/keys.h"

#include <vector>

#include "common/text.h"
#include "store/phrase_store.h"

namespace velquo {
namespace {

constexpr std::string_view kSeparator = " + ";

// How a replayed name is compared with the name a row accepts.
enum class Compare {
  Exact,
  Lower,    // the incoming name with A–Z lowered, then exact
  Upper,    // the incoming name with a–z raised, then exact
  AnyCase,  // ASCII letters without regard to case
};

struct ReplayName {
  std::string name;
  Compare compare;
};

struct KeyName {
  int vk;
  std::string display;  // written when capturing
  std::vector<ReplayName> replay;
};

// Folds one direction only; non-ASCII bytes, including each byte of "键", pass through, so they
// must match exactly.
std::string FoldAscii(std::string_view text, bool upper) {
  std::string folded(text);
  for (char& c : folded) {
    if (upper && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (!upper && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return folded;
}

bool Accepts(const ReplayName& accepted, std::string_view name) {
  switch (accepted.compare) {
    case Compare::Exact:
      return name == accepted.name;
    case Compare::Lower:
      return FoldAscii(name, false) == accepted.name;
    case Compare::Upper:
      return FoldAscii(name, true) == accepted.name;
    case Compare::AnyCase:
      return EqualsNoCase(name, accepted.name);
  }
  return false;
}

std::vector<KeyName> BuildTable() {
  using enum Compare;
  std::vector<KeyName> table = {
      {17, "Ctrl键", {{"ctrl键", Lower}}},
      {16, "Shift键", {{"shift键", Lower}}},
      {18, "Alt键", {{"alt键", Lower}}},
      // Capture writes "Break" and "Caps Lock键"; older descriptors spell them differently.
      {3, "Break", {{"break键", Exact}, {"Break", Exact}}},
      {13, "回车键", {{"回车键", Exact}}},
      {19, "Pause键", {{"pause键", Lower}}},
      {20, "Caps Lock键", {{"capsLock键", AnyCase}, {"Caps Lock键", Exact}}},
      {144, "NumLock键", {{"numLock键", AnyCase}}},
      {145, "ScrollLock键", {{"scrollLock键", AnyCase}}},
      {27, "Esc键", {{"esc键", Lower}}},
      {32, "空格键", {{"空格键", Exact}}},
      {33, "PageUp键", {{"pageup键", Lower}}},
      {34, "PageDown键", {{"pagedown键", Lower}}},
      {36, "Home键", {{"home键", Lower}}},
      {35, "End键", {{"end键", Lower}}},
      {37, "左光标键", {{"左光标键", Exact}}},
      {38, "上光标键", {{"上光标键", Exact}}},
      {39, "右光标键", {{"右光标键", Exact}}},
      {40, "下光标键", {{"下光标键", Exact}}},
      {45, "Ins键", {{"ins键", Lower}}},
      {46, "Del键", {{"del键", Lower}}},
      {186, "分号键", {{"分号键", Exact}}},
      {187, "等号键", {{"等号键", Exact}}},
      {188, "逗号键", {{"逗号键", Exact}}},
      {189, "减号键", {{"减号键", Exact}}},
      {190, "圆点键", {{"圆点键", Exact}}},
      {191, "除号键", {{"除号键", Exact}}},
      {192, "反撇号键", {{"反撇号键", Exact}, {"~", Exact}}},
      {219, "左中括号键", {{"左中括号键", Exact}}},
      {221, "右中括号键", {{"右中括号键", Exact}}},
      {220, "斜杠键", {{"斜杠键", Exact}}},
      {222, "单引号键", {{"单引号键", Exact}}},
      {106, "乘号键", {{"乘号键", Exact}}},
      {107, "加号键", {{"加号键", Exact}}},
      {8, "退格键", {{"退格键", Exact}}},
      {91, "Win键", {{"win键", Lower}}},
      {9, "Tab键", {{"Tab键", Exact}}},
      {160, "左shift键", {{"左shift键", Lower}}},
      {161, "右shift键", {{"右shift键", Lower}}},
      {162, "左CTRL键", {{"左CTRL键", Upper}}},
      {163, "右CTRL键", {{"右CTRL键", Upper}}},
  };
  // Adds one row per code in a run: digits 0–9 as codes 48–57 ("0键"), letters A–Z as 65–90 ("A键",
  // matched after raising), F1–F16 as 112–127.
  auto addRange = [&](int firstVk, int count, auto displayOf, Compare compare) {
    for (int i = 0; i < count; ++i) {
      std::string display = displayOf(i) + "键";
      table.push_back({firstVk + i, display, {{display, compare}}});
    }
  };
  addRange(
      48, 10, [](int i) { return std::string(1, static_cast<char>('0' + i)); }, Exact);
  addRange(
      65, 26, [](int i) { return std::string(1, static_cast<char>('A' + i)); }, Upper);
  addRange(
      112, 16, [](int i) { return "F" + std::to_string(i + 1); }, Upper);
  return table;
}

// Built on the first call; later calls share the same table.
const std::vector<KeyName>& Table() {
  static const std::vector<KeyName> table = BuildTable();
  return table;
}

std::string_view DisplayName(int vk) {
  for (const KeyName& key : Table()) {
    if (key.vk == vk) return key.display;
  }
  return {};
}

}  // namespace

std::string DescribeKey(int vk, int modifiers) {
  constexpr int kBackspace = 8;
  constexpr int kDelete = 46;
  std::string name(DisplayName(vk));
  if (modifiers == 0) {
    // Backspace or Delete alone gives kNoPostAction, and any other unmodified key its bare name,
    // empty when the table lacks it.
    if (vk == kBackspace || vk == kDelete) return std::string(kNoPostAction);
    return name;
  }
  // Modifiers in the order people say them; a replay presses them in this order too.
  struct Named {
    int bit;
    std::string_view name;
  };
  constexpr Named kOrder[] = {{modifier::kCtrl, "Ctrl键 + "},
                              {modifier::kAlt, "Alt键 + "},
                              {modifier::kShift, "Shift键 + "},
                              {modifier::kWin, "Win键 + "}};
  std::string descriptor;
  int held = 0;
  for (const Named& m : kOrder) {
    if ((modifiers & m.bit) == 0) continue;
    descriptor += m.name;
    ++held;
  }
  // A replay presses at most three keys.
  if (held > 2) return std::string(kNoPostAction);
  if (name.empty()) return std::string(kNoPostAction);
  return descriptor + name;
}

int KeyCodeOf(std::string_view name) {
  for (const KeyName& key : Table()) {
    for (const ReplayName& accepted : key.replay) {
      if (Accepts(accepted, name)) return key.vk;
    }
  }
  // 0 when no row accepts the name.
  return 0;
}

bool StoreCmd(PhraseStore& store, int appId, std::string_view descriptor) {
  // An empty descriptor counts as stored without touching the store.
  return descriptor.empty() || store.SetTargetAppCmd(appId, descriptor);
}

void ReplayCombo(InputSynth& input, std::string_view descriptor) {
  std::vector<std::string> names = SplitSkipEmpty(descriptor, kSeparator);
  // No names, or more than three, replays nothing.
  if (names.empty() || names.size() > 3) return;
  std::vector<int> codes;
  for (const std::string& name : names) codes.push_back(KeyCodeOf(name));
  for (std::size_t i = 0; i < codes.size(); ++i) {
    // Names after the first that no row accepts are skipped; keys go down in descriptor order and
    // come up in that same order, not reversed.
    if (i == 0 || codes[i] != 0) input.KeyDown(codes[i]);
  }
  for (std::size_t i = 0; i < codes.size(); ++i) {
    if (i == 0 || codes[i] != 0) input.KeyUp(codes[i]);
  }
}

// Ctrl is released before the key, both after the key went down.
void PressWithCtrl(InputSynth& input, int vk) {
  input.KeyDown(vk::kControl);
  input.KeyDown(vk);
  input.KeyUp(vk::kControl);
  input.KeyUp(vk);
}

}  // namespace velquo
