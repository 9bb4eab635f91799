#pragma once

#include <string>
#include <string_view>

namespace velquo {

// A random (version 4) UUID in lowercase, for rows and operations made on this desktop.
std::string NewUuid();
// `text` is a UUID in its usual 36-character form (either case).
bool IsUuid(std::string_view text);

}  // namespace velquo
