// The port contracts on the Win32 backend (run under Wine on a virtual display).
#include "tests/contract/clipboard_contract.h"
#include "tests/contract/input_contract.h"
#include "tests/contract/processes_contract.h"
#include "tests/contract/timer_contract.h"
#include "tests/contract/ui_thread_contract.h"
#include "tests/contract/win32_desk.h"
#include "tests/contract/window_event_hook_contract.h"
#include "tests/contract/window_system_contract.h"

namespace velquo::contract {

INSTANTIATE_TYPED_TEST_SUITE_P(Win32, ClipboardContract, Win32Desk);
INSTANTIATE_TYPED_TEST_SUITE_P(Win32, UiThreadContract, Win32Desk);
INSTANTIATE_TYPED_TEST_SUITE_P(Win32, WindowSystemContract, Win32Desk);
INSTANTIATE_TYPED_TEST_SUITE_P(Win32, TimerContract, Win32Desk);
INSTANTIATE_TYPED_TEST_SUITE_P(Win32, InputContract, Win32Desk);
INSTANTIATE_TYPED_TEST_SUITE_P(Win32, WindowEventHookContract, Win32Desk);
INSTANTIATE_TYPED_TEST_SUITE_P(Win32, ProcessesContract, Win32Desk);

}  // namespace velquo::contract
