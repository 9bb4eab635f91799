/*
 * Answers whether a window of a given WM_CLASS class, or of a given process, is mapped on screen,
 * by asking the X server over one xcb connection kept for the object's life. The constructor opens
 * the connection and interns the _NET_WM_PID atom once. Both queries walk the windows from
 * Candidates, read one property per window through Property, and then confirm a match through
 * Viewable. Each request waits for its reply at once, so every window visited costs round trips.
 * Replies are allocated by xcb and freed here with std::free.
 */
#include "shown_windows.h"

#include <cstdlib>
#include <cstring>

namespace velquo::bench {

// xcb_connect(nullptr, nullptr) takes the display from DISPLAY. sizeof name - 1 leaves the
// terminating NUL out of the atom name's length. If the reply fails, pidAtom_ stays XCB_NONE.
ShownWindows::ShownWindows() : c_(xcb_connect(nullptr, nullptr)) {
  const char name[] = "_NET_WM_PID";
  if (xcb_intern_atom_reply_t* reply =
          xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, sizeof name - 1, name), nullptr)) {
    pidAtom_ = reply->atom;
    std::free(reply);
  }
}

ShownWindows::~ShownWindows() {
  xcb_disconnect(c_);
}

bool ShownWindows::Shown(const std::string& className) {
  for (xcb_window_t w : Candidates()) {
    // WM_CLASS is "instance\0class\0".
    const std::string value = Property(w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING);
    // Splits at the first NUL. For "xterm\0XTerm\0", split is 5, and c_str() + 6 reads up to the
    // next NUL, giving "XTerm". A value with no NUL is skipped. Viewable is asked only after the
    // class matches, which saves a round trip per window.
    const std::size_t split = value.find('\0');
    if (split != std::string::npos && std::string(value.c_str() + split + 1) == className &&
        Viewable(w)) {
      return true;
    }
  }
  return false;
}

bool ShownWindows::ShownFor(pid_t pid) {
  for (xcb_window_t w : Candidates()) {
    const std::string value = Property(w, pidAtom_, XCB_ATOM_CARDINAL);
    std::uint32_t owner = 0;
    // _NET_WM_PID is one 32-bit CARDINAL, so anything but exactly 4 bytes is skipped. This
    // includes the empty value of a window without the property.
    if (value.size() != sizeof owner) continue;
    std::memcpy(&owner, value.data(), sizeof owner);
    if (owner == static_cast<std::uint32_t>(pid) && Viewable(w)) return true;
  }
  return false;
}

std::vector<xcb_window_t> ShownWindows::Candidates() {
  // Only the first screen's root is searched.
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
  std::vector<xcb_window_t> windows = Children(root);
  // Only two levels are searched: the root's children and their direct children. A client nested
  // deeper under its frame is not found.
  for (xcb_window_t frame : Children(root)) {
    for (xcb_window_t client : Children(frame)) windows.push_back(client);
  }
  return windows;
}

std::vector<xcb_window_t> ShownWindows::Children(xcb_window_t w) {
  std::vector<xcb_window_t> children;
  if (xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c_, xcb_query_tree(c_, w), nullptr)) {
    const xcb_window_t* first = xcb_query_tree_children(tree);
    children.assign(first, first + xcb_query_tree_children_length(tree));
    std::free(tree);
  }
  return children;
}

bool ShownWindows::Viewable(xcb_window_t w) {
  xcb_get_window_attributes_reply_t* attributes =
      xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, w), nullptr);
  // A failed reply counts as not shown. VIEWABLE requires the window and all of its ancestors to
  // be mapped.
  const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
  std::free(attributes);
  return viewable;
}

std::string ShownWindows::Property(xcb_window_t w, xcb_atom_t property, xcb_atom_t type) {
  std::string value;
  if (xcb_get_property_reply_t* reply =
          xcb_get_property_reply(c_, xcb_get_property(c_, 0, w, property, type, 0, 64), nullptr)) {
    value.assign(static_cast<const char*>(xcb_get_property_value(reply)),
                 static_cast<std::size_t>(xcb_get_property_value_length(reply)));
    std::free(reply);
  }
  return value;
}

}  // namespace velquo::bench
