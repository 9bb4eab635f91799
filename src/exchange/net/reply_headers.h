#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// What a download reads from a server's reply header block ("Name: value" lines ended by CR LF
// or a bare LF, as received).
namespace velquo {

// The value of header `name` (compared without regard to case) in a header block, without
// surrounding spaces; empty when absent.
std::string HeaderValue(std::string_view headers, std::string_view name);

// "bytes 1000-1999/2000": first byte 1000, whole length 2000 (-1 when given as "*").
// "bytes */2000" (a refused range): first byte -1. False when the value has neither shape.
bool ParseContentRange(std::string_view value, std::int64_t* first, std::int64_t* whole);

// The name a Content-Disposition header proposes: filename="x" or filename=x; not yet reduced
// to a plain file name.
std::string DispositionName(std::string_view headers);

}  // namespace velquo
