/*
 * Runs every clipboard operation on a dedicated thread through a synchronous kRun message to its
 * message-only window. Set offers formats by delayed rendering: WM_RENDERFORMAT renders the bytes
 * and counts a fetch, and WM_CLIPBOARDUPDATE bumps the change count. Both counters share one mutex
 * and condition variable that the Wait methods block on, and watchers run in tasks posted to the
 * UI thread.
 */
#include "platform/win32/win32_clipboard.h"

#include <future>

#include "platform/win32/message_window.h"

namespace velquo {

namespace {

constexpr UINT kRun = WM_APP + 2;

}  // namespace

Win32Clipboard::Win32Clipboard(UiThread& ui) : ui_(ui) {
  std::promise<HWND> created;
  std::future<HWND> window = created.get_future();
  // `created` is a constructor local used by reference; window.get() below waits until the thread
  // has set it.
  thread_ = std::thread([this, &created] {
    win32::MessageWindow owner([this](UINT message, WPARAM wParam, LPARAM lParam, LRESULT*) {
      if (message == kRun) {
        (*reinterpret_cast<const std::function<void()>*>(lParam))();
        return true;
      }
      return Handle(message, wParam);
    });
    AddClipboardFormatListener(owner.hwnd());
    created.set_value(owner.hwnd());
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
    RemoveClipboardFormatListener(owner.hwnd());
    // What readers have not fetched yet stays on the clipboard after us.
    if (GetClipboardOwner() == owner.hwnd()) Handle(WM_RENDERALLFORMATS, 0);
  });
  hwnd_ = window.get();
}

Win32Clipboard::~Win32Clipboard() {
  // WM_QUIT ends the thread's GetMessageW loop, after which it stops listening and renders any
  // formats not yet fetched.
  PostMessageW(hwnd_, WM_QUIT, 0, 0);
  thread_.join();
}

void Win32Clipboard::Run(const std::function<void()>& task) {
  // SendMessageW waits for the clipboard thread to run the task, and runs it directly when called
  // on that thread.
  SendMessageW(hwnd_, kRun, 0, reinterpret_cast<LPARAM>(&task));
}

bool Win32Clipboard::Open() {
  // Another application may hold the clipboard open for a moment.
  for (int attempt = 0; attempt < 20; ++attempt) {
    // Twenty tries 10 ms apart: about 200 ms before giving up.
    if (OpenClipboard(hwnd_)) return true;
    Sleep(10);
  }
  return false;
}

bool Win32Clipboard::Handle(UINT message, WPARAM wParam) {
  switch (message) {
    case WM_RENDERFORMAT:
      Render(static_cast<UINT>(wParam));
      // Renders that Read triggers on this same thread are not counted, so fetches_ counts only
      // other readers.
      if (!selfReading_) {
        {
          std::lock_guard lock(mutex_);
          ++fetches_;
        }
        changed_.notify_all();
      }
      return true;
    case WM_RENDERALLFORMATS:
      // Sent when the owner is going away; the clipboard must be opened here, and it may have
      // changed owner since.
      if (OpenClipboard(hwnd_)) {
        if (GetClipboardOwner() == hwnd_) {
          for (const auto& format : offered_) Render(format.id);
        }
        CloseClipboard();
      }
      return true;
    case WM_DESTROYCLIPBOARD:
      // Whoever empties the clipboard, this object included in Set, ends the current offer.
      offered_.clear();
      return true;
    case WM_CLIPBOARDUPDATE:
      Changed();
      return true;
    default:
      return false;
  }
}

void Win32Clipboard::Render(UINT id) {
  for (const auto& format : offered_) {
    if (format.id != id) continue;
    // On success the system owns the block, so only a refused handle is freed here; an id never
    // offered renders nothing.
    if (HANDLE handle = win32::BytesHandle(format.bytes); !SetClipboardData(id, handle)) {
      GlobalFree(handle);
    }
    return;
  }
}

bool Win32Clipboard::Set(const ClipboardContent& content) {
  bool ok = false;
  Run([&] {
    if (!Open()) return;
    // Empties first: that tells the previous owner (perhaps us) to forget its content.
    EmptyClipboard();
    // Assigned after EmptyClipboard, whose WM_DESTROYCLIPBOARD would otherwise clear the new list.
    offered_ = win32::EncodeContent(content);
    {
      std::lock_guard lock(mutex_);
      // Resetting to 0 ties FetchCount and WaitForFetch to this content.
      fetches_ = 0;
    }
    // A null handle promises the format for later; bytes are rendered only when a reader asks.
    for (const auto& format : offered_) SetClipboardData(format.id, nullptr);
    // Success also requires that our window still owns the clipboard after closing.
    ok = CloseClipboard() && GetClipboardOwner() == hwnd_;
  });
  return ok;
}

std::optional<std::string> Win32Clipboard::Read(UINT id) {
  if (GetClipboardOwner() == hwnd_) {
    for (const auto& format : offered_) {
      if (format.id == id) return format.bytes;
    }
  }
  if (!IsClipboardFormatAvailable(id) || !Open()) return std::nullopt;
  // A format Windows makes from one we offered (CF_TEXT from CF_UNICODETEXT) is rendered for
  // this read: that is no target's fetch.
  selfReading_ = true;
  std::optional<std::string> bytes = win32::HandleBytes(GetClipboardData(id));
  selfReading_ = false;
  CloseClipboard();
  return bytes;
}

std::optional<std::string> Win32Clipboard::Text() {
  std::optional<std::string> text;
  Run([&] {
    if (auto bytes = Read(CF_UNICODETEXT)) text = win32::DecodeUnicodeText(*bytes);
  });
  return text;
}

std::optional<std::string> Win32Clipboard::Format(const std::string& name) {
  std::optional<std::string> bytes;
  Run([&] {
    if (UINT id = win32::FormatId(name)) bytes = Read(id);
  });
  return bytes;
}

bool Win32Clipboard::HasFormat(const std::string& name) {
  bool has = false;
  Run([&] {
    UINT id = win32::FormatId(name);
    has = id != 0 && IsClipboardFormatAvailable(id);
  });
  return has;
}

ClipboardContent Win32Clipboard::Snapshot() {
  ClipboardContent content;
  Run([&] {
    std::vector<UINT> ids;
    // Ids are listed in one opening and closed before Read opens the clipboard again for each one;
    // GDI formats are left out.
    if (!Open()) return;
    for (UINT id = EnumClipboardFormats(0); id != 0; id = EnumClipboardFormats(id)) {
      if (!win32::IsGdiFormat(id)) ids.push_back(id);
    }
    CloseClipboard();
    for (UINT id : ids) {
      if (auto bytes = Read(id)) content.formats.emplace_back(win32::FormatName(id), *bytes);
    }
  });
  return content;
}

std::uint64_t Win32Clipboard::ChangeCount() {
  std::lock_guard lock(mutex_);
  return changes_;
}

int Win32Clipboard::WatchChanges(std::function<void()> callback) {
  std::lock_guard lock(watchers_->mutex);
  watchers_->callbacks.emplace(watchers_->next, std::move(callback));
  // Ids start at 1 and only grow, so a removed id is not handed out again.
  return watchers_->next++;
}

void Win32Clipboard::UnwatchChanges(int id) {
  std::lock_guard lock(watchers_->mutex);
  watchers_->callbacks.erase(id);
}

void Win32Clipboard::Changed() {
  {
    std::lock_guard lock(mutex_);
    ++changes_;
  }
  changed_.notify_all();
  // Watchers are looked up when the UI thread gets to them: one removed meanwhile is not called.
  ui_.Post([shared = watchers_] {
    std::vector<std::function<void()>> watchers;
    {
      std::lock_guard lock(shared->mutex);
      for (const auto& [id, watcher] : shared->callbacks) watchers.push_back(watcher);
    }
    for (const auto& watcher : watchers) watcher();
  });
}

bool Win32Clipboard::WaitForChange(std::uint64_t since, std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, timeout, [&] { return changes_ != since; });
}

std::uint64_t Win32Clipboard::FetchCount() {
  std::lock_guard lock(mutex_);
  return fetches_;
}

bool Win32Clipboard::WaitForFetch(std::uint64_t since, std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  // Shares changed_ with WaitForChange; each notify wakes every waiter, and each predicate
  // decides.
  return changed_.wait_for(lock, timeout, [&] { return fetches_ > since; });
}

bool Win32Clipboard::WaitForSelectionChange(std::uint64_t, std::chrono::milliseconds timeout) {
  // The whole wait, as a selection that never comes: the application finishes selecting
  // meanwhile, before anything copies it.
  std::this_thread::sleep_for(timeout);
  return false;
}

}  // namespace velquo
