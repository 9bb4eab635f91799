#include "platform/win32/windows_api.h"
#include <shlobj.h>

#include "common/os_services.h"
#include "platform/win32/wide_text.h"

namespace velquo {

std::filesystem::path ExecutablePath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

bool IsWritableDir(const std::filesystem::path& dir) {
  // Access bits say little on Windows (ACLs, virtualised Program Files): try it.
  const std::filesystem::path probe = dir / L".velquo-write-probe";
  HANDLE file = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  return true;
}

std::filesystem::path PerUserDataDir() {
  wchar_t* appData = nullptr;
  std::filesystem::path dir;
  if (SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &appData) == S_OK) {
    dir = std::filesystem::path(appData) / L"Velquo";
  }
  CoTaskMemFree(appData);
  return dir;
}

void ReleaseFreeMemory() {
  SetProcessWorkingSetSize(GetCurrentProcess(), static_cast<SIZE_T>(-1), static_cast<SIZE_T>(-1));
}

std::size_t Gb18030RunLength(std::string_view run) {
  constexpr UINT kGb18030 = 54936;
  constexpr UINT kGbk = 936;
  const std::wstring wide = win32::Widen(run);
  if (wide.empty()) return 0;
  const int length = WideCharToMultiByte(kGb18030, 0, wide.data(), static_cast<int>(wide.size()),
                                         nullptr, 0, nullptr, nullptr);
  if (length > 0) return static_cast<std::size_t>(length);
  // Without a GB18030 converter (Wine has none): GB18030 is GBK for every character GBK holds,
  // and four bytes for every other one. Code page 936 is GBK but for the euro sign, one byte
  // (0x80) there and two in GB18030.
  constexpr wchar_t kEuro = 0x20AC;
  std::size_t total = 0;
  for (std::size_t i = 0; i < wide.size(); ++i) {
    if (wide[i] == kEuro) {
      total += 2;
      continue;
    }
    if (IS_HIGH_SURROGATE(wide[i]) && i + 1 < wide.size() && IS_LOW_SURROGATE(wide[i + 1])) {
      total += 4;
      ++i;
      continue;
    }
    BOOL replaced = FALSE;
    const int bytes = WideCharToMultiByte(kGbk, WC_NO_BEST_FIT_CHARS, &wide[i], 1, nullptr, 0,
                                          nullptr, &replaced);
    total += bytes > 0 && !replaced ? static_cast<std::size_t>(bytes) : 4;
  }
  return total;
}

}  // namespace velquo
