/*
 * Translates a Qt key press into a Windows virtual-key number and a modifier count. VirtualKeyOf
 * checks keypad keys first, then letters and digits, then F1 to F16, then the table of named keys.
 * It returns 0 when none of these match. ModifierStateOf adds one constant per held modifier.
 */
#include "ui/settings_window/virtual_key.h"

#include <QKeyEvent>
#include <utility>

#include "delivery/keys.h"

namespace velquo {

namespace {

// Qt keys whose virtual key is not their own code.
constexpr std::pair<int, int> kNamedKeys[] = {
    {Qt::Key_Backspace, 8},
    {Qt::Key_Tab, 9},
    {Qt::Key_Backtab, 9},
    {Qt::Key_Return, 13},
    {Qt::Key_Enter, 13},
    {Qt::Key_Shift, 16},
    {Qt::Key_Control, 17},
    {Qt::Key_Alt, 18},
    {Qt::Key_AltGr, 18},
    {Qt::Key_Pause, 19},
    {Qt::Key_CapsLock, 20},
    {Qt::Key_Escape, 27},
    {Qt::Key_Space, 32},
    {Qt::Key_PageUp, 33},
    {Qt::Key_PageDown, 34},
    {Qt::Key_End, 35},
    {Qt::Key_Home, 36},
    {Qt::Key_Left, 37},
    {Qt::Key_Up, 38},
    {Qt::Key_Right, 39},
    {Qt::Key_Down, 40},
    {Qt::Key_Insert, 45},
    {Qt::Key_Delete, 46},
    {Qt::Key_Meta, 91},
    {Qt::Key_Super_L, 91},
    {Qt::Key_Super_R, 92},
    {Qt::Key_NumLock, 144},
    {Qt::Key_ScrollLock, 145},
    // Punctuation keys, in both their plain and their shifted symbol.
    {Qt::Key_Semicolon, 186},
    {Qt::Key_Colon, 186},
    {Qt::Key_Equal, 187},
    {Qt::Key_Plus, 187},
    {Qt::Key_Comma, 188},
    {Qt::Key_Less, 188},
    {Qt::Key_Minus, 189},
    {Qt::Key_Underscore, 189},
    {Qt::Key_Period, 190},
    {Qt::Key_Greater, 190},
    {Qt::Key_Slash, 191},
    {Qt::Key_Question, 191},
    {Qt::Key_QuoteLeft, 192},
    {Qt::Key_AsciiTilde, 192},
    {Qt::Key_BracketLeft, 219},
    {Qt::Key_BraceLeft, 219},
    {Qt::Key_Backslash, 220},
    {Qt::Key_Bar, 220},
    {Qt::Key_BracketRight, 221},
    {Qt::Key_BraceRight, 221},
    {Qt::Key_Apostrophe, 222},
    {Qt::Key_QuoteDbl, 222},
    // The shifted digits.
    {Qt::Key_ParenRight, '0'},
    {Qt::Key_Exclam, '1'},
    {Qt::Key_At, '2'},
    {Qt::Key_NumberSign, '3'},
    {Qt::Key_Dollar, '4'},
    {Qt::Key_Percent, '5'},
    {Qt::Key_AsciiCircum, '6'},
    {Qt::Key_Ampersand, '7'},
    {Qt::Key_Asterisk, '8'},
    {Qt::Key_ParenLeft, '9'},
};

// Keypad keys with a virtual key of their own.
constexpr std::pair<int, int> kKeypadKeys[] = {
    {Qt::Key_Asterisk, 106}, {Qt::Key_Plus, 107},  {Qt::Key_Minus, 109},
    {Qt::Key_Period, 110},   {Qt::Key_Slash, 111}, {Qt::Key_Enter, 13},
};

}  // namespace

int VirtualKeyOf(const QKeyEvent& event) {
  const int key = event.key();
  // The keypad branch comes first because some keypad keys share a Qt code with a main-board key.
  // Qt::Key_Asterisk is in both tables: on the keypad it gives 106, elsewhere '8'. A keypad key
  // missing from kKeypadKeys falls through to the tests below, so a keypad Left arrow still gives
  // 37.
  if (event.modifiers() & Qt::KeypadModifier) {
    // Keypad digits map onto a run from 96: keypad 5 gives 96 + 5 = 101.
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return 96 + (key - Qt::Key_0);
    for (const auto& [qtKey, vk] : kKeypadKeys) {
      if (qtKey == key) return vk;
    }
  }
  if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9)) {
    return key;  // the same codes as the ASCII capitals and digits
  }
  // F1 to F16 are consecutive in Qt, so the offset is added to 112: F3 gives 112 + 2 = 114.
  if (key >= Qt::Key_F1 && key <= Qt::Key_F16) return 112 + (key - Qt::Key_F1);
  // This is a linear scan in table order. Each Qt key appears only once in kNamedKeys, so the
  // order does not change the result.
  for (const auto& [qtKey, vk] : kNamedKeys) {
    if (qtKey == key) return vk;
  }
  // 0 is the "no virtual key" result the header promises.
  return 0;
}

int ModifierStateOf(const QKeyEvent& event) {
  const Qt::KeyboardModifiers held = event.modifiers();
  int state = 0;
  // Each test adds its constant once, so the result is the sum of the held modifiers' counts. With
  // the header's counts, Ctrl+Shift gives 1 + 2 = 3.
  if (held & Qt::ControlModifier) state += modifier::kCtrl;
  if (held & Qt::ShiftModifier) state += modifier::kShift;
  if (held & Qt::AltModifier) state += modifier::kAlt;
  if (held & Qt::MetaModifier) state += modifier::kWin;
  return state;
}

}  // namespace velquo
