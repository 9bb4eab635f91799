#pragma once

#include <string>
#include <string_view>

#include "platform/input_synth.h"

// `PostAction` descriptors: a key combination stored as readable text in `applist.cmd`, such
// as "Ctrl键 + 回车键" — up to two modifier names, each followed by " + ", then a key name.
// Keys are Windows virtual-key numbers.
namespace velquo {

class PhraseStore;

// The descriptor that means "no post-action".
inline constexpr std::string_view kNoPostAction = "未设置";

// Modifier state of a key event: the sum of the held modifiers.
namespace modifier {
inline constexpr int kCtrl = 1;
inline constexpr int kShift = 2;
inline constexpr int kAlt = 4;
inline constexpr int kWin = 8;
}  // namespace modifier

// The descriptor of a captured key press, its modifiers in Ctrl, Alt, Shift, Win order.
// Backspace or Delete alone, more than two modifiers, or a modifier with a key that has no
// name give kNoPostAction; a nameless key alone gives "".
std::string DescribeKey(int vk, int modifiers);

// The virtual key a name in a stored descriptor stands for; 0 for an unknown name. Names are
// matched as capture writes them and in the spellings older descriptors use, some of them
// without regard to ASCII case.
int KeyCodeOf(std::string_view name);

// Stores a captured descriptor as the post-action of target application `appId`; an empty
// descriptor (a key without a name) changes nothing. False when the store refused it.
bool StoreCmd(PhraseStore& store, int appId, std::string_view descriptor);

// Presses a stored combination: every key down in order, then every key up in the same
// order. The first key is sent even when its name is unknown (code 0); later unknown keys
// are skipped. Descriptors of more than three names press nothing.
void ReplayCombo(InputSynth& input, std::string_view descriptor);

// Ctrl with one key, as the clipboard shortcuts are pressed: Ctrl down, the key down, Ctrl
// up, the key up.
void PressWithCtrl(InputSynth& input, int vk);

}  // namespace velquo
