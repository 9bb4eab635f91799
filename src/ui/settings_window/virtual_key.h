#pragma once

class QKeyEvent;

namespace velquo {

// The Windows virtual-key number of a key press, as stored post-action descriptors name keys;
// 0 for a key that has none. Keys that Shift turns into another symbol count as the key
// itself (Shift+1 is the "1" key), as on a US layout.
int VirtualKeyOf(const QKeyEvent& event);

// The held modifiers of a key press as the descriptors count them: Ctrl 1, Shift 2, Alt 4,
// Win (Super) 8.
int ModifierStateOf(const QKeyEvent& event);

}  // namespace velquo
