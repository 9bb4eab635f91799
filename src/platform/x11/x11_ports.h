#pragma once

#include <memory>

#include "platform/window_system.h"

// The X11 ports for code that must not see X11 headers (the program's wiring in app/).
namespace velquo {

std::unique_ptr<WindowSystem> MakeX11WindowSystem();

}  // namespace velquo
