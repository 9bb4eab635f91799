#pragma once

#include <string>

#include "platform/geometry.h"

struct _XDisplay;

namespace velquo {

// Sets WM_CLASS of one of our own windows. Given the toolkit's own connection, the change is
// ordered after the toolkit's set-up of the window, which writes a WM_CLASS of its own.
void SetWindowClass(_XDisplay* display, WindowId window, const std::string& instance,
                    const std::string& className);

}  // namespace velquo
