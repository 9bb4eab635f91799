#pragma once

#include <string_view>

namespace velquo {

// The last component of `path`: what follows the last '/' (or '\\', which paths copied from
// Windows-made phrases still carry).
std::string_view FileNamePart(std::string_view path);

// The extension of the last component, dot included: from its last '.' to the end, unless a
// blank follows that dot; empty when there is none. "a.tar.gz" gives ".gz", ".bashrc" gives
// ".bashrc", "a.b c" gives "".
std::string_view ExtensionPart(std::string_view path);

}  // namespace velquo
