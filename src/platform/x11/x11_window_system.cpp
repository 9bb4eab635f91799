#include "platform/x11/x11_window_system.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <thread>

#include "common/steady_clock.h"

namespace velquo {
namespace {

// Owner chains are short; the cap only guards against a cycle.
constexpr int kMaxOwnerChain = 32;
constexpr int kMaxTreeDepth = 64;

}  // namespace

X11WindowSystem::X11WindowSystem() {
  if (!x_.Ok()) return;
  wmState_ = x_.wmState();
  netWmPid_ = x_.Intern("_NET_WM_PID");
  netWmWindowType_ = x_.Intern("_NET_WM_WINDOW_TYPE");
  netWmWindowTypeDesktop_ = x_.Intern("_NET_WM_WINDOW_TYPE_DESKTOP");
  netWmWindowTypeDock_ = x_.Intern("_NET_WM_WINDOW_TYPE_DOCK");
  netActiveWindow_ = x_.Intern("_NET_ACTIVE_WINDOW");
  netFrameExtents_ = x_.Intern("_NET_FRAME_EXTENTS");
  netSupported_ = x_.Intern("_NET_SUPPORTED");
}

Point X11WindowSystem::CursorPos() {
  std::lock_guard lock(mutex_);
  if (!x_.Ok()) return {};
  Window rootReturn = 0;
  Window child = 0;
  int rootX = 0;
  int rootY = 0;
  int winX = 0;
  int winY = 0;
  unsigned int mask = 0;
  XQueryPointer(x_.display(), x_.root(), &rootReturn, &child, &rootX, &rootY, &winX, &winY, &mask);
  return {rootX, rootY};
}

WindowId X11WindowSystem::WindowAt(Point p) {
  std::lock_guard lock(mutex_);
  if (!x_.Ok()) return 0;
  Window current = x_.root();
  for (int depth = 0; depth < kMaxTreeDepth; ++depth) {
    int x = 0;
    int y = 0;
    Window child = None;
    if (!XTranslateCoordinates(x_.display(), x_.root(), current, p.x, p.y, &x, &y, &child) ||
        child == None) {
      break;
    }
    current = child;
  }
  return current;
}

WindowId X11WindowSystem::RootOwner(WindowId w) {
  std::lock_guard lock(mutex_);
  if (!x_.Ok() || w == 0) return 0;
  if (w == x_.root()) return w;
  Window current = x_.ClientOf(w);
  if (current == 0) return x_.TopLevelOf(w);
  for (int i = 0; i < kMaxOwnerChain; ++i) {
    Window owner = None;
    if (!XGetTransientForHint(x_.display(), current, &owner) || owner == None ||
        owner == x_.root() || owner == current) {
      break;
    }
    Window ownerClient = x_.ClientOf(owner);
    if (ownerClient == 0) break;
    current = ownerClient;
  }
  return current;
}

std::string X11WindowSystem::ClassOf(Window w) {
  XClassHint hint{};
  if (!XGetClassHint(x_.display(), w, &hint)) return {};
  std::string name = hint.res_class ? hint.res_class : "";
  if (hint.res_name) XFree(hint.res_name);
  if (hint.res_class) XFree(hint.res_class);
  return name;
}

std::string X11WindowSystem::ClassName(WindowId w) {
  std::lock_guard lock(mutex_);
  if (!x_.Ok() || w == 0) return {};
  std::string name = ClassOf(w);
  if (!name.empty()) return name;
  Window client = x_.ClientOf(w);
  return client && client != w ? ClassOf(client) : std::string();
}

int X11WindowSystem::ProcessId(WindowId w) {
  std::lock_guard lock(mutex_);
  if (!x_.Ok() || w == 0) return 0;
  std::vector<unsigned long> pid = x_.LongProperty(w, netWmPid_, XA_CARDINAL);
  if (pid.empty()) {
    Window client = x_.ClientOf(w);
    if (client && client != w) pid = x_.LongProperty(client, netWmPid_, XA_CARDINAL);
  }
  return pid.empty() ? 0 : static_cast<int>(pid[0]);
}

std::optional<Rect> X11WindowSystem::FrameRect(WindowId w) {
  std::lock_guard lock(mutex_);
  if (!x_.Ok() || w == 0) return std::nullopt;
  Display* d = x_.display();
  Window top = w == x_.root() ? w : x_.TopLevelOf(w);
  if (top == 0) return std::nullopt;
  // A managed window is measured by its frame; a sub-window by itself.
  bool managed = w == top || x_.HasProperty(w, wmState_);
  Window measured = managed ? top : w;
  XWindowAttributes a{};
  if (!XGetWindowAttributes(d, measured, &a)) return std::nullopt;
  int x = 0;
  int y = 0;
  Window child = None;
  XTranslateCoordinates(d, measured, x_.root(), -a.border_width, -a.border_width, &x, &y, &child);
  Rect r{x, y, x + a.width + 2 * a.border_width, y + a.height + 2 * a.border_width};
  if (managed && top == w && x_.HasProperty(w, wmState_)) {
    // No reparenting frame: the decorations, if any, are announced around the client.
    std::vector<unsigned long> e = x_.LongProperty(w, netFrameExtents_, XA_CARDINAL);
    if (e.size() == 4) {
      r.left -= static_cast<int>(e[0]);
      r.right += static_cast<int>(e[1]);
      r.top -= static_cast<int>(e[2]);
      r.bottom += static_cast<int>(e[3]);
    }
  }
  return r;
}

bool X11WindowSystem::Exists(WindowId w) {
  std::lock_guard lock(mutex_);
  if (!x_.Ok() || w == 0) return false;
  XWindowAttributes a{};
  return XGetWindowAttributes(x_.display(), w, &a) != 0;
}

bool X11WindowSystem::IsMinimized(WindowId w) {
  std::lock_guard lock(mutex_);
  if (!x_.Ok() || w == 0) return false;
  Window client = x_.ClientOf(w);
  return client && x_.StateOf(client) == ClientState::Hidden;
}

bool X11WindowSystem::IsDesktopOrPanel(WindowId w) {
  std::lock_guard lock(mutex_);
  if (!x_.Ok()) return false;
  if (w == x_.root()) return true;
  Window client = x_.ClientOf(w);
  for (Window candidate : {static_cast<Window>(w), client}) {
    if (candidate == 0) continue;
    for (unsigned long type : x_.LongProperty(candidate, netWmWindowType_, XA_ATOM)) {
      if (type == netWmWindowTypeDesktop_ || type == netWmWindowTypeDock_) return true;
    }
  }
  return false;
}

bool X11WindowSystem::SupportsActiveWindow() {
  std::vector<unsigned long> supported = x_.LongProperty(x_.root(), netSupported_, XA_ATOM);
  return std::ranges::find(supported, netActiveWindow_) != supported.end();
}

bool X11WindowSystem::Activate(WindowId w) {
  std::lock_guard lock(mutex_);
  if (!x_.Ok() || w == 0) return false;
  Display* d = x_.display();
  XWindowAttributes a{};
  if (!XGetWindowAttributes(d, w, &a)) return false;
  Window client = x_.ClientOf(w);
  if (client == 0) client = w;
  if (SupportsActiveWindow()) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = client;
    e.xclient.message_type = netActiveWindow_;
    e.xclient.format = 32;
    e.xclient.data.l[0] = 2;  // source: a pager, which window managers obey without question
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, x_.root(), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
  } else {
    Window top = x_.TopLevelOf(client);
    if (top) XRaiseWindow(d, top);
    XSetInputFocus(d, client, RevertToParent, CurrentTime);
  }
  XSync(d, False);
  return true;
}

}  // namespace velquo

namespace velquo {

WindowId X11WindowSystem::FocusedWindow() {
  std::lock_guard lock(mutex_);
  if (!x_.Ok()) return 0;
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(x_.display(), &focus, &revert);
  return focus > PointerRoot ? focus : 0;
}

bool X11WindowSystem::WaitUntilActive(WindowId w, std::chrono::milliseconds timeout) {
  // Focus changes raise no event on a connection that did not ask for them beforehand, and
  // the wait is short: look every 2 ms.
  const std::int64_t deadline = SteadyMillis() + timeout.count();
  for (;;) {
    {
      std::lock_guard lock(mutex_);
      if (!x_.Ok() || w == 0) return false;
      Window focus = 0;
      int revert = 0;
      XGetInputFocus(x_.display(), &focus, &revert);
      if (focus > PointerRoot && x_.TopLevelOf(focus) == x_.TopLevelOf(w)) return true;
    }
    if (SteadyMillis() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

}  // namespace velquo
