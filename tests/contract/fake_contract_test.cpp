// The port contracts on the in-memory desktop the behaviour tests use.
#include <future>

#include "platform/fake/fake_clipboard.h"
#include "platform/fake/fake_ui_thread.h"
#include "platform/fake/fake_window_system.h"
#include "support/wait_until.h"
#include "tests/contract/clipboard_contract.h"
#include "tests/contract/ui_thread_contract.h"
#include "tests/contract/window_system_contract.h"

namespace velquo::contract {
namespace {

class FakeDesk {
 public:
  static constexpr int kPid = 4242;

  UiThread& ui() { return ui_; }
  Clipboard& clipboard() { return clipboard_; }
  WindowSystem& windows() { return windows_; }

  template <typename F>
  auto OnWorker(F work) -> decltype(work()) {
    return std::async(std::launch::async, work).get();
  }
  void PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    testing::WaitUntil(done, timeout, [this] { ui_.RunPending(); });
  }
  void OnMessage(std::function<void(MainMessage)> handler) {
    ui_.DispatchMessagesTo(std::move(handler));
  }
  // The fake stands in for the other application's read itself.
  std::optional<std::string> OtherAppReads(const std::string& format) {
    std::optional<std::string> bytes = format.empty() ? clipboard_.Text() : clipboard_.Format(format);
    if (bytes) clipboard_.MarkFetched();
    return bytes;
  }

  WindowId OpenWindow(const std::string& className, Rect rect) {
    return windows_.Add({.className = className, .pid = kPid, .rect = rect});
  }
  WindowId OpenChild(WindowId parent) {
    return windows_.Add({.parent = parent, .pid = kPid, .rect = *windows_.FrameRect(parent)});
  }
  void CloseWindow(WindowId w) { windows_.Close(w); }
  int WindowsPid() { return kPid; }

 private:
  FakeUiThread ui_;
  FakeClipboard clipboard_;
  FakeWindowSystem windows_;
};

INSTANTIATE_TYPED_TEST_SUITE_P(Fake, ClipboardContract, FakeDesk);
INSTANTIATE_TYPED_TEST_SUITE_P(Fake, UiThreadContract, FakeDesk);
INSTANTIATE_TYPED_TEST_SUITE_P(Fake, WindowSystemContract, FakeDesk);

}  // namespace
}  // namespace velquo::contract
