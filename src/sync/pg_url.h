#pragma once

#include <string>
#include <string_view>

namespace velquo {

// Checks a connection address (a postgresql:// URI or "key=value" words) as libpq reads it;
// false with a message naming what is wrong (the address itself shown without its password).
bool CheckPgUrl(std::string_view url, std::string* error);

// The address fit to print or log: any password (user:PASSWORD@ in a URI, password=... as a
// query parameter or a key word) is left out.
std::string RedactedPgUrl(std::string_view url);

}  // namespace velquo
