#pragma once

struct xcb_connection_t;

namespace velquo {

// Returns once the X server has carried out every request sent so far on `connection` (the
// output is flushed first): what was written there has reached the server.
void XcbRoundTrip(xcb_connection_t* connection);

}  // namespace velquo
