#include "platform/x11/x11_window_event_hook.h"

#include <X11/Xlib.h>

#include "common/steady_clock.h"
#include "platform/x11/window_event_tracker.h"
#include "platform/x11/x11_connection.h"

namespace velquo {

// The watching thread's side: X events in, tracker decisions out.
class X11WindowEventHook::Watcher {
 public:
  Watcher(X11WindowEventHook& hook, X11Connection& x, std::int64_t quietMs)
      : hook_(hook), x_(x), tracker_(quietMs) {}

  void Begin() {
    Display* d = x_.display();
    XSelectInput(d, x_.root(), SubstructureNotifyMask);
    for (Window child : x_.ChildrenOf(x_.root())) {
      XWindowAttributes a{};
      if (!XGetWindowAttributes(d, child, &a)) continue;
      tracker_.Add(child, OuterRect(a.x, a.y, a.width, a.height, a.border_width),
                   a.map_state != IsUnmapped);
      Follow(child);
      Window client = x_.ClientBelow(child);
      if (client && client != child) Follow(client);
      if (client) tracker_.StateSeen(client, x_.StateOf(client));
    }
    XSync(d, False);
  }

  void Handle(const XEvent& e) {
    switch (e.type) {
      case CreateNotify:
        if (e.xcreatewindow.parent != x_.root()) break;
        tracker_.Add(e.xcreatewindow.window,
                     OuterRect(e.xcreatewindow.x, e.xcreatewindow.y, e.xcreatewindow.width,
                               e.xcreatewindow.height, e.xcreatewindow.border_width),
                     false);
        Follow(e.xcreatewindow.window);
        break;
      case DestroyNotify:
        tracker_.Remove(e.xdestroywindow.window);
        break;
      case ReparentNotify:
        if (e.xreparent.parent == x_.root()) {
          XWindowAttributes a{};
          if (XGetWindowAttributes(x_.display(), e.xreparent.window, &a)) {
            tracker_.Add(e.xreparent.window, OuterRect(a.x, a.y, a.width, a.height, a.border_width),
                         a.map_state != IsUnmapped);
          }
        } else if (e.xreparent.event == x_.root()) {
          // A client went into its frame: the frame moves from now on, the client keeps its
          // state properties.
          tracker_.Remove(e.xreparent.window);
          tracker_.StateSeen(e.xreparent.window, x_.StateOf(e.xreparent.window));
        }
        break;
      case MapNotify:
        if (e.xmap.event == x_.root()) tracker_.SetMapped(e.xmap.window, true);
        break;
      case UnmapNotify:
        if (e.xunmap.event == x_.root()) tracker_.SetMapped(e.xunmap.window, false);
        break;
      case ConfigureNotify:
        if (e.xconfigure.event != x_.root()) break;
        tracker_.Configured(e.xconfigure.window,
                            OuterRect(e.xconfigure.x, e.xconfigure.y, e.xconfigure.width,
                                      e.xconfigure.height, e.xconfigure.border_width),
                            SteadyMillis());
        break;
      case PropertyNotify:
        if (e.xproperty.atom == x_.wmState() || e.xproperty.atom == x_.netWmState()) {
          Window w = e.xproperty.window;
          if (auto kind = tracker_.StateSeen(w, x_.StateOf(w))) hook_.Emit(*kind, w);
        }
        break;
      default:
        break;
    }
  }

  void FinishBursts() {
    for (WindowId frame : tracker_.TakeFinished(SteadyMillis())) {
      EmitForFrame(WindowEventKind::MoveSizeEnd, frame);
    }
  }

  std::int64_t NextDeadline() const { return tracker_.NextDeadline(); }

 private:
  static Rect OuterRect(int x, int y, int width, int height, int border) {
    return {x, y, x + width + 2 * border, y + height + 2 * border};
  }

  // Clients change WM_STATE and _NET_WM_STATE on minimise; their destruction ends tracking.
  void Follow(Window w) { XSelectInput(x_.display(), w, PropertyChangeMask | StructureNotifyMask); }

  // Only managed windows count: menus, tooltips and other unmanaged pop-ups have no client.
  void EmitForFrame(WindowEventKind kind, Window frame) {
    if (Window client = x_.ClientBelow(frame)) hook_.Emit(kind, client);
  }

  X11WindowEventHook& hook_;
  X11Connection& x_;
  WindowEventTracker tracker_;
};

X11WindowEventHook::~X11WindowEventHook() {
  Remove();
}

bool X11WindowEventHook::Install(Callback callback) {
  if (!thread_.Start([this](std::promise<bool>& ready) { Run(ready); })) return false;
  std::lock_guard lock(mutex_);
  if (current_) {
    current_->callback = std::move(callback);
  } else {
    current_ = std::make_shared<Installation>(std::move(callback));
  }
  return true;
}

void X11WindowEventHook::Remove() {
  std::lock_guard lock(mutex_);
  if (current_) current_->live = false;
  current_.reset();
}

bool X11WindowEventHook::Installed() const {
  std::lock_guard lock(mutex_);
  return current_ != nullptr;
}

void X11WindowEventHook::Emit(WindowEventKind kind, unsigned long window) {
  std::shared_ptr<Installation> installation;
  {
    std::lock_guard lock(mutex_);
    installation = current_;
  }
  if (!installation) return;
  WindowEvent event{kind, window};
  ui_.Post([installation, event] {
    if (installation->live) installation->callback(event);
  });
}

void X11WindowEventHook::Run(std::promise<bool>& ready) {
  X11Connection x;
  if (!x.Ok()) {
    ready.set_value(false);
    return;
  }
  Watcher watcher(*this, x, quietMs_);
  watcher.Begin();
  ready.set_value(true);
  while (!thread_.Stopping()) {
    while (XPending(x.display())) {
      XEvent e;
      XNextEvent(x.display(), &e);
      watcher.Handle(e);
    }
    watcher.FinishBursts();
    thread_.Sleep(ConnectionNumber(x.display()), watcher.NextDeadline());
  }
}

}  // namespace velquo
