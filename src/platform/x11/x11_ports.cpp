#include "platform/x11/x11_ports.h"

#include "platform/x11/x11_window_system.h"

namespace velquo {

std::unique_ptr<WindowSystem> MakeX11WindowSystem() {
  return std::make_unique<X11WindowSystem>();
}

}  // namespace velquo
