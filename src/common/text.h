#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// UTF-8 text helpers. "NoCase" compares ASCII letters without regard to case and every other
// byte exactly; a UTF-8 needle never matches inside a multi-byte character of the text.
namespace velquo {

// Bytes the text takes in GB18030 (equal to its GBK length whenever GBK can hold it). Bytes
// that are not valid UTF-8 count one each.
std::size_t Gb18030Length(std::string_view utf8);

// Position of the first occurrence of `what` at or after `from`; npos when absent. An empty
// `what` is found at `from` (when from <= text.size()).
std::size_t FindNoCase(std::string_view text, std::string_view what, std::size_t from = 0);

// Every occurrence, left to right, non-overlapping. An empty `what` replaces nothing.
std::string ReplaceAllNoCase(std::string_view text, std::string_view what, std::string_view with);
// Only the first occurrence.
std::string ReplaceFirstNoCase(std::string_view text, std::string_view what, std::string_view with);

bool EqualsNoCase(std::string_view a, std::string_view b);
bool StartsWithNoCase(std::string_view text, std::string_view prefix);

// Splits at every `separator` (exact bytes). Empty pieces between separators and before the
// first one are kept; an empty piece after the last separator is dropped, so "" gives no
// piece, "a&&" gives {"a"} and "&&a&&&&b" gives {"", "a", "", "b"}. An empty separator gives
// the whole text as one piece.
std::vector<std::string> Split(std::string_view text, std::string_view separator);
// Like Split, but drops every empty piece.
std::vector<std::string> SplitSkipEmpty(std::string_view text, std::string_view separator);

// True when the text is well-formed UTF-8 (no stray, truncated or overlong sequences, no
// surrogates, nothing past U+10FFFF).
bool IsValidUtf8(std::string_view text);
// The text without the bytes that do not form well-formed UTF-8 characters.
std::string DropInvalidUtf8(std::string_view text);

// The code point of the well-formed character at `*pos`, moving `*pos` past it; a byte that
// starts no well-formed character gives 0 and is stepped over alone.
char32_t NextUtf8(std::string_view text, std::size_t* pos);
// Appends the UTF-8 form of a code point below U+110000.
void AppendUtf8(std::string* out, char32_t cp);
// UTF-16 code units as UTF-8; an unpaired surrogate becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view units);

// Removes leading and trailing spaces (0x20 only; tabs, line breaks and full-width spaces stay).
std::string TrimSpaces(std::string_view text);

}  // namespace velquo
