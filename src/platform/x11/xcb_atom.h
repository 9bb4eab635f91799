#pragma once

#include <cstdint>
#include <string_view>

struct xcb_connection_t;

namespace velquo {

// The atom named `name` on `connection` (created when it does not exist yet); 0 (None) when
// the server did not answer.
std::uint32_t XcbIntern(xcb_connection_t* connection, std::string_view name);

}  // namespace velquo
