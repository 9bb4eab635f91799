/*
 * Reads the X PRIMARY selection as UTF-8 text over a private X connection, within a deadline and a
 * size bound. It creates a hidden input-only window and asks the selection owner to convert into a
 * property on it. It then waits for SelectionNotify and reads the property. An INCR answer is
 * followed by one piece per new property value, until an empty piece ends it. A timeout, a broken
 * connection, a type other than UTF-8 or going past the bound gives no text.
 */
#include "platform/x11/primary_selection.h"

#include <poll.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

#include "common/scope_exit.h"
#include "platform/x11/xcb_atom.h"

namespace velquo {
namespace {

using Clock = std::chrono::steady_clock;

struct FreeEvent {
  void operator()(xcb_generic_event_t* event) const { std::free(event); }
};
using Event = std::unique_ptr<xcb_generic_event_t, FreeEvent>;

// The next event of `type` on `c`, or none once `deadline` has passed or the connection broke.
Event WaitForEvent(xcb_connection_t* c, std::uint8_t type, Clock::time_point deadline) {
  for (;;) {
    while (Event event{xcb_poll_for_event(c)}) {
      // The top bit of response_type marks events sent by another client, as a SelectionNotify
      // from the owner is, so it is masked off before comparing.
      if ((event->response_type & 0x7f) == type) return event;
    }
    if (xcb_connection_has_error(c)) return nullptr;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return nullptr;
    pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
    // After data arrives or the timeout passes, the loop drains the queue again and rechecks the
    // deadline.
    if (poll(&fd, 1, static_cast<int>(left)) < 0) return nullptr;
  }
}

struct Chunk {
  xcb_atom_t type = XCB_NONE;
  std::string bytes;
  bool whole = false;  // nothing left beyond the bound
};

// Reads and deletes the property (the deletion asks an incremental sender for more).
std::optional<Chunk> TakeProperty(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property,
                                  std::size_t maxBytes) {
  // The length is asked in 32-bit words, rounded past maxBytes. For example, maxBytes 10 asks for
  // 3 words, or 12 bytes, and whole then means the property ended within those.
  const auto words = static_cast<std::uint32_t>(maxBytes / 4 + 1);
  xcb_get_property_reply_t* reply = xcb_get_property_reply(
      c, xcb_get_property(c, 1, w, property, XCB_GET_PROPERTY_TYPE_ANY, 0, words), nullptr);
  if (!reply) return std::nullopt;
  Chunk chunk;
  chunk.type = reply->type;
  chunk.bytes.assign(static_cast<const char*>(xcb_get_property_value(reply)),
                     static_cast<std::size_t>(xcb_get_property_value_length(reply)));
  chunk.whole = reply->bytes_after == 0;
  std::free(reply);
  return chunk;
}

}  // namespace

std::optional<std::string> ReadPrimaryText(std::chrono::milliseconds timeout,
                                           std::size_t maxBytes) {
  const Clock::time_point deadline = Clock::now() + timeout;
  int screenNumber = 0;
  xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
  ScopeExit disconnect([c] { xcb_disconnect(c); });
  if (xcb_connection_has_error(c)) return std::nullopt;
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
  // This advances to the screen the display name chose, stopping at the last screen when that
  // number is out of range.
  for (int i = 0; i < screenNumber && screens.rem > 1; ++i) xcb_screen_next(&screens);
  if (!screens.rem) return std::nullopt;

  // The owner writes its answer into a property of a window of ours.
  const xcb_window_t window = xcb_generate_id(c);
  const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
  xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screens.data->root, 0, 0, 1, 1, 0,
                    XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
  const xcb_atom_t utf8 = XcbIntern(c, "UTF8_STRING");
  const xcb_atom_t incremental = XcbIntern(c, "INCR");
  const xcb_atom_t property = XcbIntern(c, "VELQUO_PRIMARY");
  xcb_convert_selection(c, window, XCB_ATOM_PRIMARY, utf8, property, XCB_CURRENT_TIME);
  xcb_flush(c);

  Event notify = WaitForEvent(c, XCB_SELECTION_NOTIFY, deadline);
  if (!notify) return std::nullopt;
  if (reinterpret_cast<xcb_selection_notify_event_t*>(notify.get())->property == XCB_NONE) {
    return std::nullopt;  // no owner, or no text
  }
  std::optional<Chunk> first = TakeProperty(c, window, property, maxBytes);
  // A first reply that goes past the bound counts as failure, not as truncation.
  if (!first || !first->whole) return std::nullopt;
  if (first->type == utf8) return std::move(first->bytes);
  if (first->type != incremental) return std::nullopt;

  // A large text comes in pieces, each announced by a new value of the property, until an
  // empty one.
  xcb_flush(c);
  std::string text;
  for (;;) {
    Event event = WaitForEvent(c, XCB_PROPERTY_NOTIFY, deadline);
    if (!event) return std::nullopt;
    const auto* change = reinterpret_cast<xcb_property_notify_event_t*>(event.get());
    // Deleting the property also raises PropertyNotify; only new values carry a piece.
    if (change->atom != property || change->state != XCB_PROPERTY_NEW_VALUE) continue;
    // Each piece may use only what is left of the bound.
    std::optional<Chunk> piece = TakeProperty(c, window, property, maxBytes - text.size());
    xcb_flush(c);
    if (!piece || !piece->whole || piece->type != utf8) return std::nullopt;
    // An empty piece marks the end of an INCR transfer.
    if (piece->bytes.empty()) return text;
    text += piece->bytes;
    if (text.size() > maxBytes) return std::nullopt;
  }
}

}  // namespace velquo
