// The port contracts on the X11 desktop's backends: the Qt clipboard and UI thread, with
// another application's reads made by xclip.
#include <QApplication>
#include <future>

#include "platform/qt/qt_clipboard.h"
#include "platform/qt/qt_ui_thread.h"
#include "support/run_program.h"
#include "support/wait_until.h"
#include "tests/contract/clipboard_contract.h"
#include "tests/contract/ui_thread_contract.h"

namespace velquo::contract {
namespace {

void PumpQt() { QCoreApplication::processEvents(QEventLoop::AllEvents, 10); }

class X11Desk {
 public:
  UiThread& ui() { return ui_; }
  Clipboard& clipboard() { return clipboard_; }

  // The GUI thread answers the clipboard's requestors: it keeps running meanwhile.
  template <typename F>
  auto OnWorker(F work) -> decltype(work()) {
    auto result = std::async(std::launch::async, work);
    testing::WaitUntil(
        [&] { return result.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
        std::chrono::seconds(60), PumpQt);
    return result.get();
  }
  void PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    testing::WaitUntil(done, timeout, PumpQt);
  }
  void OnMessage(std::function<void(MainMessage)> handler) {
    for (MainMessage m : {MainMessage::OpenSettingsApps, MainMessage::InstallLastClickedHook,
                          MainMessage::ShowMatches}) {
      ui_.SetHandler(m, [handler, m] { handler(m); });
    }
  }
  std::optional<std::string> OtherAppReads(const std::string& format) {
    const std::string target = format.empty() ? "UTF8_STRING" : format;
    return OnWorker([&]() -> std::optional<std::string> {
      std::string out;
      const int status =
          testing::RunProgram({"xclip", "-o", "-selection", "clipboard", "-t", target}, &out);
      if (status != 0) return std::nullopt;
      return out;
    });
  }

 private:
  QtUiThread ui_;
  QtClipboard clipboard_;
};

INSTANTIATE_TYPED_TEST_SUITE_P(X11, ClipboardContract, X11Desk);
INSTANTIATE_TYPED_TEST_SUITE_P(X11, UiThreadContract, X11Desk);

}  // namespace
}  // namespace velquo::contract

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
