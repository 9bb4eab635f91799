#pragma once

#include <string>

namespace velquo {

// A random (version 4) UUID in its lower-case text form, for rows and operations a client
// names before the server has seen them.
std::string NewUuid();

}  // namespace velquo
