#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Cell texts inside workbook XML. XML 1.0 cannot carry NUL, most C0 controls, U+FFFE and
// U+FFFF, so workbooks write such characters as "_xHHHH_"; a text that holds such a sequence
// literally has its underscore written as "_x005F_".
namespace velquo {

// The most characters a cell holds, counted as the writing engine counts them.
inline constexpr std::size_t kMaxCellChars = 32767;

// The text as handed to the writing engine: bytes that are not valid UTF-8 become U+FFFD (one
// per byte, counted in `*replaced`); NUL, U+FFFE, U+FFFF and literal "_xHHHH_" are escaped.
// The engine escapes the other controls itself.
std::string CellWriteText(std::string_view text, int* replaced);

// Whether CellWriteText(text) has at most kMaxCellChars characters, the engine's limit: import
// accepts exactly the texts export can write.
bool FitsInCell(std::string_view text);

// Reverses the escapes of any workbook writer: "_xHHHH_" becomes the character, a surrogate
// pair of escapes one character, an unpaired surrogate U+FFFD.
std::string DecodeCellEscapes(std::string_view text);

}  // namespace velquo
