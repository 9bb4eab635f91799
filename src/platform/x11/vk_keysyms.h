#pragma once

namespace velquo {

// The X keysym that a Windows virtual-key number stands for; 0 when there is none. Letters
// give their lower-case keysym, which sits on the unshifted level of every keymap.
unsigned long KeysymForVk(int vk);

}  // namespace velquo
