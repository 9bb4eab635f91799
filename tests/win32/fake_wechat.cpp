// A stand-in for a chat client on Windows: a top-level window of WeChat's class with an edit
// box. It logs, one line each, to the file named by its argument: every key the edit box gets
// ("key <vk>"), every paste ("paste"), and what the paste read from the clipboard
// ("format WeChat_RichEdit_Format <hex>", "text <hex of UTF-8>", "file <path>"), then pastes
// the text as an edit box does.
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <string>

namespace {

FILE* logFile = nullptr;
WNDPROC editProcedure = nullptr;
HWND edit = nullptr;

void Log(const std::string& line) {
  std::fprintf(logFile, "%s\n", line.c_str());
  std::fflush(logFile);
}

std::string Hex(const void* data, std::size_t size) {
  static const char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (std::size_t i = 0; i < size; ++i) {
    const auto byte = static_cast<const unsigned char*>(data)[i];
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 15];
  }
  return hex;
}

std::string Utf8(const wchar_t* text) {
  const int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(length > 0 ? length - 1 : 0), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8.data(), length, nullptr, nullptr);
  return utf8;
}

void LogClipboard() {
  if (!OpenClipboard(edit)) {
    Log("clipboard busy");
    return;
  }
  const UINT wechat = RegisterClipboardFormatW(L"WeChat_RichEdit_Format");
  if (HANDLE data = GetClipboardData(wechat)) {
    Log("format WeChat_RichEdit_Format " + Hex(GlobalLock(data), GlobalSize(data)));
    GlobalUnlock(data);
  }
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    const std::string text = Utf8(static_cast<const wchar_t*>(GlobalLock(data)));
    Log("text " + Hex(text.data(), text.size()));
    GlobalUnlock(data);
  }
  if (HANDLE data = GetClipboardData(CF_HDROP)) {
    auto drop = static_cast<HDROP>(data);
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
      wchar_t path[MAX_PATH];
      DragQueryFileW(drop, i, path, MAX_PATH);
      Log("file " + Utf8(path));
    }
  }
  CloseClipboard();
}

LRESULT CALLBACK EditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_KEYDOWN) Log("key " + std::to_string(wParam));
  if (message == WM_PASTE) {
    Log("paste");
    LogClipboard();
  }
  return CallWindowProcW(editProcedure, hwnd, message, wParam, lParam);
}

LRESULT CALLBACK MainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SETFOCUS:
      SetFocus(edit);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2 || !(logFile = _wfopen(argv[1], L"w"))) return 2;
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = MainProc;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = L"WeChatMainWndForPC";
  RegisterClassW(&windowClass);
  HWND main = CreateWindowExW(0, L"WeChatMainWndForPC", L"微信", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                              200, 150, 600, 400, nullptr, nullptr, windowClass.hInstance, nullptr);
  edit = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | ES_MULTILINE, 10, 10, 560, 320,
                         main, nullptr, windowClass.hInstance, nullptr);
  editProcedure = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(EditProc)));
  SetFocus(edit);
  Log("ready");
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  std::fclose(logFile);
  return 0;
}
