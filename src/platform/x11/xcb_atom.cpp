#include "platform/x11/xcb_atom.h"

#include <xcb/xcb.h>

#include <cstdlib>

namespace velquo {

std::uint32_t XcbIntern(xcb_connection_t* connection, std::string_view name) {
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(name.size()), name.data()),
      nullptr);
  const xcb_atom_t atom = reply ? reply->atom : XCB_NONE;
  std::free(reply);
  return atom;
}

}  // namespace velquo
