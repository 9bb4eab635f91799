#include "platform/x11/window_class.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <vector>

namespace velquo {

void SetWindowClass(_XDisplay* display, WindowId window, const std::string& instance,
                    const std::string& className) {
  if (!display || !window) return;
  std::vector<char> name(instance.begin(), instance.end());
  name.push_back('\0');
  std::vector<char> cls(className.begin(), className.end());
  cls.push_back('\0');
  XClassHint hint{name.data(), cls.data()};
  XSetClassHint(display, static_cast<Window>(window), &hint);
  XFlush(display);
}

}  // namespace velquo
