/*
 * Answers window queries and changes focus through the Win32 window manager, with each WindowId
 * holding an HWND's numeric value. Queries check IsWindow first and give 0, empty or none for a
 * window that is gone. Activate brings a top-level window forward despite the foreground lock.
 * WaitUntilActive polls until that window is in front or time runs out.
 */
#include "platform/win32/win32_window_system.h"

#include "platform/win32/windows_api.h"

#include <array>
#include <thread>

#include "platform/win32/wide_text.h"

namespace velquo {

namespace {

HWND Handle(WindowId w) { return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(w)); }
WindowId Id(HWND hwnd) { return static_cast<WindowId>(reinterpret_cast<std::uintptr_t>(hwnd)); }

// The desktop and the taskbar belong to the shell, whichever process draws them.
constexpr std::array<std::wstring_view, 4> kShellClasses = {L"Progman", L"WorkerW",
                                                            L"Shell_TrayWnd",
                                                            L"Shell_SecondaryTrayWnd"};

std::wstring WideClassName(HWND hwnd) {
  wchar_t name[256];
  const int length = GetClassNameW(hwnd, name, static_cast<int>(std::size(name)));
  // GetClassNameW returns 0 on failure, which gives an empty name instead of a negative length.
  return std::wstring(name, length > 0 ? static_cast<std::size_t>(length) : 0);
}

void TapAlt() {
  INPUT inputs[2] = {};
  for (INPUT& input : inputs) {
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = VK_MENU;
  }
  // Only the second event is a release. Both go in one SendInput call, so no other input comes
  // between them.
  inputs[1].ki.dwFlags = KEYEVENTF_KEYUP;
  SendInput(2, inputs, sizeof(INPUT));
}

}  // namespace

Point Win32WindowSystem::CursorPos() {
  POINT p{};
  GetCursorPos(&p);
  return {static_cast<int>(p.x), static_cast<int>(p.y)};
}

WindowId Win32WindowSystem::WindowAt(Point p) { return Id(WindowFromPoint(POINT{p.x, p.y})); }

WindowId Win32WindowSystem::RootOwner(WindowId w) {
  // GA_ROOTOWNER follows both parent and owner links, so an owned popup yields its top-level
  // owner.
  return IsWindow(Handle(w)) ? Id(GetAncestor(Handle(w), GA_ROOTOWNER)) : 0;
}

std::string Win32WindowSystem::ClassName(WindowId w) {
  return IsWindow(Handle(w)) ? win32::Narrow(WideClassName(Handle(w))) : std::string();
}

int Win32WindowSystem::ProcessId(WindowId w) {
  DWORD pid = 0;
  if (IsWindow(Handle(w))) GetWindowThreadProcessId(Handle(w), &pid);
  return static_cast<int>(pid);
}

std::optional<Rect> Win32WindowSystem::FrameRect(WindowId w) {
  RECT r;
  if (!IsWindow(Handle(w)) || !GetWindowRect(Handle(w), &r)) return std::nullopt;
  return Rect{static_cast<int>(r.left), static_cast<int>(r.top), static_cast<int>(r.right),
              static_cast<int>(r.bottom)};
}

bool Win32WindowSystem::Exists(WindowId w) { return w != 0 && IsWindow(Handle(w)); }

bool Win32WindowSystem::IsMinimized(WindowId w) { return Exists(w) && IsIconic(Handle(w)); }

bool Win32WindowSystem::IsDesktopOrPanel(WindowId w) {
  const HWND hwnd = Handle(w);
  // GetShellWindow returns 0 when no shell runs; the hwnd check keeps a null id from matching
  // that.
  if (hwnd == GetDesktopWindow() || (hwnd && hwnd == GetShellWindow())) return true;
  const HWND root = GetAncestor(hwnd, GA_ROOT);
  if (!root) return false;
  const std::wstring name = WideClassName(root);
  for (std::wstring_view shell : kShellClasses) {
    if (name == shell) return true;
  }
  return false;
}

WindowId Win32WindowSystem::FocusedWindow() {
  const HWND foreground = GetForegroundWindow();
  if (!foreground) return 0;
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  // The focus may sit on a child control in the foreground window's thread. GetGUIThreadInfo names
  // that control; otherwise the foreground window itself is returned.
  if (GetGUIThreadInfo(GetWindowThreadProcessId(foreground, nullptr), &info) && info.hwndFocus) {
    return Id(info.hwndFocus);
  }
  return Id(foreground);
}

bool Win32WindowSystem::Activate(WindowId w) {
  const HWND target = GetAncestor(Handle(w), GA_ROOT);
  if (!target) return false;
  // The window is restored first, so it is shown when it comes to the front.
  if (IsIconic(target)) ShowWindow(target, SW_RESTORE);
  // A background process may not take the foreground on its own; joined to the input of the
  // foreground thread it may, and where that is refused a tap of Alt counts as user input.
  const DWORD self = GetCurrentThreadId();
  const DWORD front = GetWindowThreadProcessId(GetForegroundWindow(), nullptr);
  // Attaching is skipped when there is no foreground thread or it is this thread. Detaching below
  // happens only when attaching succeeded.
  const bool attached = front != 0 && front != self && AttachThreadInput(self, front, TRUE);
  BOOL done = SetForegroundWindow(target);
  if (!done) {
    TapAlt();
    done = SetForegroundWindow(target);
  }
  BringWindowToTop(target);
  if (attached) AttachThreadInput(self, front, FALSE);
  // Success means the window still exists, not that SetForegroundWindow succeeded.
  return IsWindow(target);
}

bool Win32WindowSystem::WaitUntilActive(WindowId w, std::chrono::milliseconds timeout) {
  const HWND root = GetAncestor(Handle(w), GA_ROOT);
  const auto end = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    // The check compares against the root, so focus inside a child counts once its top-level
    // window is in front. It polls every 5 ms.
    if (root && GetForegroundWindow() == root) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

}  // namespace velquo
