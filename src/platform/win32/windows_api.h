#pragma once

// <windows.h> for the files of this folder, without its macro that would rename the UiThread
// port's PostMessage to PostMessageW in whatever follows it.
#include <windows.h>
#undef PostMessage
