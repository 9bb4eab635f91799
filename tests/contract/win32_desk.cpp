#include "tests/contract/win32_desk.h"

#include <future>
#include <thread>

#include "platform/win32/clipboard_formats.h"
#include "platform/win32/wide_text.h"
#include "tests/contract/main_messages.h"

namespace velquo::contract {

namespace {

HWND Handle(WindowId w) { return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(w)); }
WindowId Id(HWND hwnd) { return static_cast<WindowId>(reinterpret_cast<std::uintptr_t>(hwnd)); }

// Wine does not send the minimise and move-size win events: the window's thread announces
// them as Windows' own user32 does.
void AnnounceUnderWine(DWORD event, HWND hwnd) {
  static const bool underWine =
      GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
  if (underWine) NotifyWinEvent(event, hwnd, OBJID_WINDOW, CHILDID_SELF);
}

}  // namespace

// The other application's UI thread: creates its windows and runs their messages.
struct Win32Desk::WindowThread {
  WindowThread() {
    std::promise<DWORD> started;
    auto id = started.get_future();
    thread = std::thread([&started] {
      MSG msg;
      PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
      started.set_value(GetCurrentThreadId());
      while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (msg.message == WM_APP && msg.hwnd == nullptr) {
          (*reinterpret_cast<std::function<void()>*>(msg.lParam))();
          continue;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
      }
    });
    threadId = id.get();
  }
  ~WindowThread() {
    PostThreadMessageW(threadId, WM_QUIT, 0, 0);
    thread.join();
  }
  // Runs `task` on the thread and waits for it.
  void Run(std::function<void()> task) {
    std::promise<void> done;
    std::function<void()> wrapped = [&] {
      task();
      done.set_value();
    };
    auto finished = done.get_future();
    while (!PostThreadMessageW(threadId, WM_APP, 0, reinterpret_cast<LPARAM>(&wrapped))) Sleep(1);
    finished.wait();
  }

  std::thread thread;
  DWORD threadId = 0;
};

Win32Desk::Win32Desk() : other_(std::make_unique<WindowThread>()) {}
Win32Desk::~Win32Desk() = default;

void Win32Desk::OnMessage(std::function<void(MainMessage)> handler) {
  HandleMainMessages(ui_, handler);
}

std::optional<std::string> Win32Desk::OtherAppReads(const std::string& format) {
  std::optional<std::string> bytes;
  other_->Run([&] {
    const UINT id = format.empty() ? CF_UNICODETEXT : win32::FormatId(format);
    if (!IsClipboardFormatAvailable(id) || !OpenClipboard(nullptr)) return;
    bytes = win32::HandleBytes(GetClipboardData(id));
    CloseClipboard();
    if (bytes && format.empty()) bytes = win32::DecodeUnicodeText(*bytes);
  });
  return bytes;
}

WindowId Win32Desk::OpenWindow(const std::string& className, Rect rect) {
  HWND hwnd = nullptr;
  other_->Run([&] {
    const std::wstring name = win32::Widen(className);
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = name.c_str();
    RegisterClassW(&windowClass);  // fails harmlessly when already registered
    hwnd = CreateWindowExW(0, name.c_str(), L"chat", WS_OVERLAPPEDWINDOW | WS_VISIBLE, rect.left,
                           rect.top, rect.Width(), rect.Height(), nullptr, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
  });
  return Id(hwnd);
}

WindowId Win32Desk::OpenChild(WindowId parent) {
  HWND hwnd = nullptr;
  other_->Run([&] {
    RECT client;
    GetClientRect(Handle(parent), &client);
    hwnd = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | ES_MULTILINE, 0, 0,
                           client.right, client.bottom, Handle(parent), nullptr,
                           GetModuleHandleW(nullptr), nullptr);
  });
  return Id(hwnd);
}

void Win32Desk::CloseWindow(WindowId w) {
  other_->Run([&] { DestroyWindow(Handle(w)); });
}

void Win32Desk::Minimize(WindowId w) {
  other_->Run([&] {
    ShowWindow(Handle(w), SW_MINIMIZE);
    AnnounceUnderWine(EVENT_SYSTEM_MINIMIZESTART, Handle(w));
  });
}

void Win32Desk::Restore(WindowId w) {
  other_->Run([&] {
    ShowWindow(Handle(w), SW_RESTORE);
    AnnounceUnderWine(EVENT_SYSTEM_MINIMIZEEND, Handle(w));
  });
}

// The system's move loop, as a press on the title bar starts it, led by the pointer.
void Win32Desk::Move(WindowId w, Point topLeft) {
  RECT frame{};
  GetWindowRect(Handle(w), &frame);
  const Point grip{frame.left + 40, frame.top + GetSystemMetrics(SM_CYCAPTION) / 2 + 4};
  synth_.MovePointer(grip);
  synth_.LeftDown();
  other_->Run([&] {
    PostMessageW(Handle(w), WM_SYSCOMMAND, SC_MOVE | HTCAPTION, MAKELPARAM(grip.x, grip.y));
  });
  auto inMoveLoop = [&] {
    GUITHREADINFO info{};
    info.cbSize = sizeof(info);
    return GetGUIThreadInfo(other_->threadId, &info) && (info.flags & GUI_INMOVESIZE);
  };
  PumpUntil(inMoveLoop, std::chrono::seconds(10));
  synth_.MovePointer({grip.x + topLeft.x - frame.left, grip.y + topLeft.y - frame.top});
  synth_.LeftUp();
  PumpUntil([&] { return !inMoveLoop(); }, std::chrono::seconds(10));
  other_->Run([&] { AnnounceUnderWine(EVENT_SYSTEM_MOVESIZEEND, Handle(w)); });
}

// As the loader names the program, not as the process query does.
std::string Win32Desk::ProgramPath() {
  wchar_t path[32768];
  const DWORD length = GetModuleFileNameW(nullptr, path, static_cast<DWORD>(std::size(path)));
  return win32::Narrow(std::wstring_view(path, length));
}

int Win32Desk::WindowsPid() { return static_cast<int>(GetCurrentProcessId()); }

}  // namespace velquo::contract
