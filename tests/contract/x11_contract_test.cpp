// The port contracts on the X11 desktop's backends (run on a desktop of their own).
#include <QApplication>

#include "tests/contract/clipboard_contract.h"
#include "tests/contract/input_contract.h"
#include "tests/contract/processes_contract.h"
#include "tests/contract/timer_contract.h"
#include "tests/contract/ui_thread_contract.h"
#include "tests/contract/window_event_hook_contract.h"
#include "tests/contract/window_system_contract.h"
#include "tests/contract/x11_desk.h"

namespace velquo::contract {

// Each line runs one typed contract suite against X11Desk, so every test in that suite drives the
// X11 and Qt backends; "X11" is the prefix the instantiation carries in test names.
INSTANTIATE_TYPED_TEST_SUITE_P(X11, ClipboardContract, X11Desk);
INSTANTIATE_TYPED_TEST_SUITE_P(X11, UiThreadContract, X11Desk);
INSTANTIATE_TYPED_TEST_SUITE_P(X11, WindowSystemContract, X11Desk);
INSTANTIATE_TYPED_TEST_SUITE_P(X11, TimerContract, X11Desk);
INSTANTIATE_TYPED_TEST_SUITE_P(X11, InputContract, X11Desk);
INSTANTIATE_TYPED_TEST_SUITE_P(X11, WindowEventHookContract, X11Desk);
INSTANTIATE_TYPED_TEST_SUITE_P(X11, ProcessesContract, X11Desk);

}  // namespace velquo::contract

// QApplication is built before gtest starts because X11Desk's Qt clipboard, timer and UI-thread
// ports run on this thread's Qt event loop, and it stays alive for the whole RUN_ALL_TESTS call.
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  // The gtest result becomes the process exit status: zero only when every test passed.
  return RUN_ALL_TESTS();
}
