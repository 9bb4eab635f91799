#include "platform/win32/win32_processes.h"

#include "platform/win32/windows_api.h"

#include "platform/win32/wide_text.h"

namespace velquo {

std::string Win32Processes::ImagePath(int pid) {
  // The limited right is granted for other users' and elevated processes too.
  HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
  if (!process) return {};
  wchar_t path[32768];
  DWORD length = static_cast<DWORD>(std::size(path));
  const bool ok = QueryFullProcessImageNameW(process, 0, path, &length);
  CloseHandle(process);
  return ok ? win32::Narrow(std::wstring_view(path, length)) : std::string();
}

int Win32Processes::OwnId() { return static_cast<int>(GetCurrentProcessId()); }

}  // namespace velquo
