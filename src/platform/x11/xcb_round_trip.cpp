#include "platform/x11/xcb_round_trip.h"

#include <xcb/xcb.h>

#include <cstdlib>

namespace velquo {

void XcbRoundTrip(xcb_connection_t* connection) {
  // Any request with a reply will do; the reply comes after every earlier request was run.
  std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

}  // namespace velquo
