/*
 * Synthesizes key presses and releases, pointer moves and left-button clicks for the whole
 * desktop, one event per call. Each keyboard event carries the virtual-key number, its scan code
 * and, for keys of the extended block, the extended flag.
 */
#include "platform/win32/win32_input_synth.h"

#include "platform/win32/windows_api.h"

namespace velquo {

namespace {

// Keys of the extended block: without the flag, Windows reads them as their number-pad twins.
bool IsExtended(int vk) {
  switch (vk) {
    case VK_RCONTROL: case VK_RMENU: case VK_INSERT: case VK_DELETE: case VK_HOME: case VK_END:
    case VK_PRIOR: case VK_NEXT: case VK_LEFT: case VK_RIGHT: case VK_UP: case VK_DOWN:
    case VK_DIVIDE: case VK_NUMLOCK: case VK_LWIN: case VK_RWIN: case VK_APPS:
      return true;
    default:
      return false;
  }
}

void SendKey(int vk, bool up) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = static_cast<WORD>(vk);
  // MapVirtualKeyW gives 0 when the key has no scan code, and the event then carries the virtual
  // key alone.
  input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(static_cast<UINT>(vk), MAPVK_VK_TO_VSC));
  input.ki.dwFlags = (up ? KEYEVENTF_KEYUP : 0) | (IsExtended(vk) ? KEYEVENTF_EXTENDEDKEY : 0);
  SendInput(1, &input, sizeof input);
}

void SendButton(DWORD flags) {
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dwFlags = flags;
  SendInput(1, &input, sizeof input);
}

}  // namespace

void Win32InputSynth::KeyDown(int vk) { SendKey(vk, false); }
void Win32InputSynth::KeyUp(int vk) { SendKey(vk, true); }
// The pointer is placed with SetCursorPos rather than a synthesized move, so it lands on the
// absolute screen point.
void Win32InputSynth::MovePointer(Point p) { SetCursorPos(p.x, p.y); }
void Win32InputSynth::LeftDown() { SendButton(MOUSEEVENTF_LEFTDOWN); }
void Win32InputSynth::LeftUp() { SendButton(MOUSEEVENTF_LEFTUP); }

}  // namespace velquo
