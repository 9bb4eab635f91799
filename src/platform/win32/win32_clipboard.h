#pragma once

#include "platform/win32/windows_api.h"

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/clipboard.h"
#include "platform/ui_thread.h"
#include "platform/win32/clipboard_formats.h"

namespace velquo {

// The Windows clipboard, owned by a message-only window on a thread of its own: every call
// is carried out there while the caller waits, so the UI thread may wait for a worker that
// uses the clipboard. What we set is offered by delayed rendering: a reader's request
// (WM_RENDERFORMAT) is what tells that a target has fetched the paste. Change callbacks reach
// the UI thread.
class Win32Clipboard : public Clipboard {
 public:
  explicit Win32Clipboard(UiThread& ui);
  ~Win32Clipboard() override;

  bool Set(const ClipboardContent& content) override;
  std::optional<std::string> Text() override;
  std::optional<std::string> Format(const std::string& name) override;
  bool HasFormat(const std::string& name) override;
  ClipboardContent Snapshot() override;
  std::uint64_t ChangeCount() override;
  int WatchChanges(std::function<void()> callback) override;
  void UnwatchChanges(int id) override;
  bool WaitForChange(std::uint64_t since, std::chrono::milliseconds timeout) override;
  std::uint64_t FetchCount() override;
  bool WaitForFetch(std::uint64_t since, std::chrono::milliseconds timeout) override;
  // Windows keeps no selection apart from the clipboard: it never changes and holds no text,
  // so word-selection matching copies what is selected instead.
  std::uint64_t SelectionChangeCount() override { return 0; }
  bool WaitForSelectionChange(std::uint64_t since, std::chrono::milliseconds timeout) override;
  std::optional<std::string> SelectionText(std::chrono::milliseconds) override {
    return std::nullopt;
  }

 private:
  void Run(const std::function<void()>& task);
  bool Handle(UINT message, WPARAM wParam);
  bool Open();
  // The bytes of format `id`: ours straight from what we offered, another owner's from the
  // clipboard. Clipboard thread only.
  std::optional<std::string> Read(UINT id);
  void Render(UINT id);
  void Changed();

  UiThread& ui_;
  HWND hwnd_ = nullptr;
  std::thread thread_;
  std::vector<win32::OfferedFormat> offered_;  // clipboard thread only
  bool selfReading_ = false;                   // clipboard thread only

  std::mutex mutex_;
  std::condition_variable changed_;
  std::uint64_t changes_ = 0;
  std::uint64_t fetches_ = 0;
  // Shared with the notices posted to the UI thread, which may run after we are gone.
  struct Watchers {
    std::mutex mutex;
    std::map<int, std::function<void()>> callbacks;
    int next = 1;
  };
  std::shared_ptr<Watchers> watchers_ = std::make_shared<Watchers>();
};

}  // namespace velquo
