#include "platform/win32/windows_api.h"

#include <functional>

#include "common/single_instance.h"
#include "platform/win32/wide_text.h"

namespace velquo {

std::filesystem::path SingleInstance::RuntimeDir() {
  std::error_code ec;
  return std::filesystem::temp_directory_path(ec);
}

SingleInstance::SingleInstance(const std::filesystem::path& dir) {
  if (dir.empty()) return;
  // Named after the folder as well, so that tests (each with a folder of its own) do not meet.
  const std::wstring name = L"Local\\" + win32::Widen(kLockName) + L"-" +
                            std::to_wstring(std::hash<std::wstring>{}(dir.wstring()));
  HANDLE mutex = CreateMutexW(nullptr, TRUE, name.c_str());
  if (mutex == nullptr) return;
  if (GetLastError() == ERROR_ALREADY_EXISTS) {
    CloseHandle(mutex);
    state_ = State::HeldByOther;
    return;
  }
  handle_ = reinterpret_cast<std::intptr_t>(mutex);
  state_ = State::Acquired;
}

SingleInstance::~SingleInstance() {
  if (handle_ != -1) CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

}  // namespace velquo
