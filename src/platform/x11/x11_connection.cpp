#include "platform/x11/x11_connection.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <mutex>
#include <vector>

namespace velquo {
namespace {

// Window trees are shallow; the cap only guards against a tree changing under our feet.
constexpr int kMaxTreeDepth = 64;

std::mutex g_displaysMutex;
std::vector<Display*> g_ourDisplays;
std::vector<std::pair<Display*, unsigned char>> g_lastErrors;  // per display, until taken
int (*g_previousHandler)(Display*, XErrorEvent*) = nullptr;

// Errors on our connections are expected (windows come and go under our feet) and dropped;
// errors of other connections in the process go to whoever handled them before.
int QuietErrorHandler(Display* display, XErrorEvent* event) {
  {
    std::lock_guard lock(g_displaysMutex);
    if (std::ranges::find(g_ourDisplays, display) != g_ourDisplays.end()) {
      std::erase_if(g_lastErrors, [&](const auto& e) { return e.first == display; });
      g_lastErrors.emplace_back(display, event->error_code);
      return 0;
    }
  }
  return g_previousHandler ? g_previousHandler(display, event) : 0;
}

}  // namespace

X11Connection::X11Connection() {
  static std::once_flag threads;
  std::call_once(threads, [] { XInitThreads(); });
  display_ = XOpenDisplay(nullptr);
  if (!display_) return;
  root_ = DefaultRootWindow(display_);
  wmState_ = Intern("WM_STATE");
  netWmState_ = Intern("_NET_WM_STATE");
  netWmStateHidden_ = Intern("_NET_WM_STATE_HIDDEN");
  std::lock_guard lock(g_displaysMutex);
  if (!g_previousHandler) g_previousHandler = XSetErrorHandler(QuietErrorHandler);
  g_ourDisplays.push_back(display_);
}

X11Connection::~X11Connection() {
  if (!display_) return;
  XSync(display_, False);  // errors of requests still in flight are ours too
  {
    std::lock_guard lock(g_displaysMutex);
    std::erase(g_ourDisplays, display_);
    std::erase_if(g_lastErrors, [&](const auto& e) { return e.first == display_; });
  }
  XCloseDisplay(display_);
}

unsigned char X11Connection::TakeError() {
  XSync(display_, False);
  std::lock_guard lock(g_displaysMutex);
  auto it = std::ranges::find_if(g_lastErrors, [&](const auto& e) { return e.first == display_; });
  if (it == g_lastErrors.end()) return Success;
  const unsigned char code = it->second;
  g_lastErrors.erase(it);
  return code;
}

Atom X11Connection::Intern(const char* name) {
  return XInternAtom(display_, name, False);
}

std::vector<unsigned long> X11Connection::LongProperty(Window w, Atom property, Atom type) {
  std::vector<unsigned long> items;
  Atom actualType = None;
  int actualFormat = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display_, w, property, 0, 1024, False, type, &actualType, &actualFormat,
                         &count, &after, &data) == Success &&
      data && actualFormat == 32) {
    // Xlib hands format-32 items back as longs, whatever their size on the wire.
    auto* longs = reinterpret_cast<unsigned long*>(data);
    items.assign(longs, longs + count);
  }
  if (data) XFree(data);
  return items;
}

bool X11Connection::HasProperty(Window w, Atom property) {
  Atom actualType = None;
  int actualFormat = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  bool has = XGetWindowProperty(display_, w, property, 0, 0, False, AnyPropertyType, &actualType,
                                &actualFormat, &count, &after, &data) == Success &&
             actualType != None;
  if (data) XFree(data);
  return has;
}

ClientState X11Connection::StateOf(Window client) {
  std::vector<unsigned long> state = LongProperty(client, wmState_, wmState_);
  if (state.empty() || state[0] == WithdrawnState) return ClientState::Withdrawn;
  if (state[0] == IconicState) return ClientState::Hidden;
  for (unsigned long atom : LongProperty(client, netWmState_, XA_ATOM)) {
    if (atom == netWmStateHidden_) return ClientState::Hidden;
  }
  return ClientState::Normal;
}

bool X11Connection::QueryTree(Window w, Window* parent, std::vector<Window>* children) {
  Window root = 0;
  Window up = 0;
  Window* list = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(display_, w, &root, &up, &list, &count)) return false;
  if (parent) *parent = up;
  if (children && list) children->assign(list, list + count);
  if (list) XFree(list);
  return true;
}

Window X11Connection::ParentOf(Window w) {
  Window parent = 0;
  return QueryTree(w, &parent, nullptr) ? parent : 0;
}

std::vector<Window> X11Connection::ChildrenOf(Window w) {
  std::vector<Window> children;
  QueryTree(w, nullptr, &children);
  return children;
}

Window X11Connection::TopLevelOf(Window w) {
  if (w == 0 || w == root_) return 0;
  Window current = w;
  for (int depth = 0; depth < kMaxTreeDepth; ++depth) {
    Window parent = ParentOf(current);
    if (parent == 0) return 0;
    if (parent == root_) return current;
    current = parent;
  }
  return current;
}

Window X11Connection::ClientBelow(Window w, int depth) {
  if (HasProperty(w, wmState_)) return w;
  if (depth == 0) return 0;
  const std::vector<Window> children = ChildrenOf(w);
  Window found = 0;
  // Topmost first: the visible client wins when a frame holds more than one.
  for (std::size_t i = children.size(); i-- > 0 && !found;) {
    found = ClientBelow(children[i], depth - 1);
  }
  return found;
}

Window X11Connection::ClientOf(Window w) {
  if (w == 0 || w == root_) return 0;
  Window current = w;
  for (int depth = 0; depth < kMaxTreeDepth; ++depth) {
    if (HasProperty(current, wmState_)) return current;
    Window parent = ParentOf(current);
    if (parent == 0) return 0;
    if (parent == root_) return ClientBelow(current);
    current = parent;
  }
  return 0;
}

}  // namespace velquo
