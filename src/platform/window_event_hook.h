#pragma once

#include <functional>

#include "platform/geometry.h"

namespace velquo {

// Top-level window events of every application, numbered as the docking code knows them.
// (No move/size start: on X11 a window manager's animations look just like the start of a
// move; only a burst's end can tell them apart.)
enum class WindowEventKind {
  MoveSizeEnd = 0x000B,  // the last geometry change of a burst that moved or resized it
  MinimizeStart = 0x0016,
  MinimizeEnd = 0x0017,
};

struct WindowEvent {
  WindowEventKind kind;
  WindowId window = 0;
};

// Callbacks arrive on the UI thread; at most one hook is installed.
class WindowEventHook {
 public:
  using Callback = std::function<void(const WindowEvent&)>;
  virtual ~WindowEventHook() = default;
  virtual bool Install(Callback callback) = 0;
  virtual void Remove() = 0;
  virtual bool Installed() const = 0;
};

}  // namespace velquo
