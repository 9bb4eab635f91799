#pragma once

#include <string>
#include <string_view>

namespace velquo {

// The SHA-256 of `bytes` in lowercase hex.
std::string Sha256Hex(std::string_view bytes);

}  // namespace velquo
