#pragma once

#include <string>
#include <string_view>

namespace velquo::win32 {

// UTF-8 at the ports, UTF-16 at the Windows calls: the one pair of conversions between them.
// Ill-formed input becomes U+FFFD rather than being dropped.
std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view utf16);

}  // namespace velquo::win32
