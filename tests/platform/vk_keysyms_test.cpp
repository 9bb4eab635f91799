/*
 * Checks KeysymForVk, which maps virtual key codes to X keysyms, over every named key and at fixed
 * codes the paste and post actions press.
 */
#include "platform/x11/vk_keysyms.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include "delivery/keys.h"

namespace velquo {
namespace {

TEST(VkKeysymsTest, EveryNamedKeyHasAKeysym) {
  for (int vk = 1; vk < 256; ++vk) {
    // A key has a name when Ctrl with it describes a combination.
    if (DescribeKey(vk, modifier::kCtrl) == kNoPostAction) continue;
    // A named key must map to a nonzero keysym; codes without a name are skipped here.
    EXPECT_NE(KeysymForVk(vk), 0u) << "virtual key " << vk;
  }
  // 0 and 0xFF must both give 0, the no-keysym result.
  EXPECT_EQ(KeysymForVk(0), 0u);
  EXPECT_EQ(KeysymForVk(0xFF), 0u);
}

TEST(VkKeysymsTest, KeysThePasteAndThePostActionsUse) {
  struct Case {
    int vk;
    unsigned long keysym;
  } cases[] = {
      {0x11, XK_Control_L}, {0x56, XK_v},         {0x43, XK_c},           {0x0D, XK_Return},
      {0x14, XK_Caps_Lock}, {0x30, XK_0},         {0x39, XK_9},           {0x41, XK_a},
      {0x5A, XK_z},         {0x70, XK_F1},        {0x7F, XK_F16},         {0xA3, XK_Control_R},
      {0xC0, XK_grave},     {0xDC, XK_backslash}, {0x6A, XK_KP_Multiply}, {0x90, XK_Num_Lock},
  };
  for (const Case& c : cases) EXPECT_EQ(KeysymForVk(c.vk), c.keysym) << c.vk;
}

}  // namespace
}  // namespace velquo
