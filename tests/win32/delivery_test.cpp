// The core delivers a phrase by double-click into a Win32 chat window of another process:
// the Win32 ports under the real delivery and input aids, the windows played by the fake
// shell.
#include <gtest/gtest.h>

#include <fstream>
#include <mutex>
#include <sstream>

#include "aids/drag_input.h"
#include "common/os_services.h"
#include "common/serial_worker.h"
#include "common/steady_clock.h"
#include "content/chat_format.h"
#include "delivery/paste.h"
#include "delivery/switch_settings.h"
#include "delivery/target_apps.h"
#include "platform/fake/fake_shell.h"
#include "platform/win32/message_window.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/win32_clipboard.h"
#include "platform/win32/win32_global_mouse_hook.h"
#include "platform/win32/win32_input_synth.h"
#include "platform/win32/win32_processes.h"
#include "platform/win32/win32_timer.h"
#include "platform/win32/win32_ui_thread.h"
#include "platform/win32/win32_window_system.h"
#include "store/phrase_store.h"
#include "support/temp_dir.h"

namespace velquo {
namespace {

// Remembers every content delivery puts on the clipboard.
class RecordingClipboard : public Win32Clipboard {
 public:
  using Win32Clipboard::Win32Clipboard;
  bool Set(const ClipboardContent& content) override {
    {
      std::lock_guard lock(mutex_);
      sets_.push_back(content);
    }
    return Win32Clipboard::Set(content);
  }
  std::vector<ClipboardContent> Sets() {
    std::lock_guard lock(mutex_);
    return sets_;
  }

 private:
  std::mutex mutex_;
  std::vector<ClipboardContent> sets_;
};

std::string Hex(const std::string& bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned char byte : bytes) {
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 15];
  }
  return hex;
}

// The fake chat client, started by the test and ended by its process handle.
class ChatClient {
 public:
  explicit ChatClient(const std::filesystem::path& log) : log_(log) {
    const std::filesystem::path exe = ExecutablePath().parent_path() / L"fake_wechat.exe";
    std::wstring command = L"\"" + exe.wstring() + L"\" \"" + log.wstring() + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    if (CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                       &startup, &process_)) {
      CloseHandle(process_.hThread);
    }
  }
  ~ChatClient() {
    if (!process_.hProcess) return;
    if (window_) PostMessageW(window_, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(process_.hProcess, 5000) != WAIT_OBJECT_0) {
      TerminateProcess(process_.hProcess, 1);
    }
    CloseHandle(process_.hProcess);
  }

  // Waits until its window is up; the window, or 0.
  HWND WaitReady() {
    win32::PumpMessagesUntil(
        [&] {
          window_ = FindWindowW(L"WeChatMainWndForPC", nullptr);
          return window_ != nullptr && !Lines().empty();
        },
        20000);
    return window_;
  }

  std::vector<std::string> Lines() const {
    std::ifstream in(log_);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

 private:
  std::filesystem::path log_;
  PROCESS_INFORMATION process_{};
  HWND window_ = nullptr;
};

class Win32DeliveryTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(store_.StartUp(dataDir_.path())); }

  testing::TempDir dataDir_;
  PhraseStore store_;
  Win32UiThread ui_;
  RecordingClipboard clipboard_{ui_};
  Win32WindowSystem windows_;
  Win32Processes processes_;
  Win32InputSynth input_;
  FakeShell shell_;
  TargetApps targets_{windows_, processes_, store_, ui_, shell_};
  SwitchSettings switches_;
  Win32GlobalMouseHook dragHook_{ui_};
  Win32GlobalMouseHook lastClickedHook_{ui_};
  Win32Timer pointerTimer_;
  Win32Timer followTimer_;
  SerialWorker lane_;  // after everything its tasks use, so it stops first
  PasteDelivery delivery_{
      {clipboard_, windows_, input_, shell_, ui_, targets_, switches_, lane_, SleepFor}};
  DragInput drag_{{switches_, shell_, windows_, targets_, dragHook_, lastClickedHook_,
                   pointerTimer_, followTimer_},
                  ListDelivery()};

  DragInput::Seams ListDelivery() {
    DragInput::Seams seams;
    seams.deliverFromList = [this](const PhraseToDeliver& p) { delivery_.DeliverFromList(p); };
    return seams;
  }
};

TEST_F(Win32DeliveryTest, ADoubleClickPastesTheChatFormatThenPressesEnter) {
  const std::filesystem::path attachment = dataDir_.path() / L"报价单.pdf";
  std::ofstream(attachment) << "%PDF-1.4";
  ChatClient chat(dataDir_.path() / "chat.log");
  const HWND window = chat.WaitReady();
  ASSERT_NE(window, nullptr);
  const int pid = windows_.ProcessId(reinterpret_cast<WindowId>(window));
  store_.AddTargetApp("fake_wechat.exe", processes_.ImagePath(pid), "回车键");
  switches_.doubleClickInput = true;

  // The agent clicks into the chat window: the last-clicked hook records it.
  drag_.InstallLastClickedHook();
  RECT frame;
  GetWindowRect(window, &frame);
  input_.MovePointer({(frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2});
  input_.LeftDown();
  input_.LeftUp();
  ASSERT_TRUE(win32::PumpMessagesUntil(
      [&] { return targets_.LastClicked().window == reinterpret_cast<WindowId>(window); }, 10000));
  EXPECT_EQ(targets_.LastClicked().fileName, "fake_wechat.exe");

  // Then double-clicks the phrase card.
  const std::string file = win32::Narrow(attachment.wstring());
  drag_.DoubleClickOnRow(0, {.text = "您好[微笑]，请查收", .fileColumn = "[file=" + file + "]\r\n"});
  const auto enterSeen = [&] {
    const auto lines = chat.Lines();
    return std::find(lines.begin(), lines.end(), "key 13") != lines.end();
  };
  ASSERT_TRUE(win32::PumpMessagesUntil(enterSeen, 20000));
  lane_.WaitIdle();

  const std::vector<std::string> lines = chat.Lines();
  const auto paste = std::find(lines.begin(), lines.end(), "paste");
  const auto enter = std::find(lines.begin(), lines.end(), "key 13");
  ASSERT_NE(paste, lines.end());
  EXPECT_LT(paste, enter) << "the Enter came before the paste";

  // The format the client read is the one delivery offered, byte for byte.
  std::string offered;
  for (const ClipboardContent& content : clipboard_.Sets()) {
    for (const auto& [name, bytes] : content.formats) {
      if (name == kWeChatFormat && offered.empty()) offered = bytes;
    }
  }
  ASSERT_FALSE(offered.empty());
  EXPECT_NE(offered.find("[微笑]"), std::string::npos) << offered;
  EXPECT_NE(offered.find(file), std::string::npos) << offered;
  ASSERT_LT(paste + 1, lines.end());
  EXPECT_EQ(paste[1], "format WeChat_RichEdit_Format " + Hex(offered));
}

}  // namespace
}  // namespace velquo
