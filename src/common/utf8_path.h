#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace velquo {

// File paths from and to the program's UTF-8 text. A std::string taken as a path means the
// system's narrow encoding, which on Windows is the ANSI code page, not UTF-8: every path that
// comes from a phrase, a workbook or the agent goes through these.
std::filesystem::path Utf8Path(std::string_view utf8);
std::string PathUtf8(const std::filesystem::path& path);

}  // namespace velquo
