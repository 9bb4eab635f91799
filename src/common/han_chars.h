#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace velquo {

// Pinyin readings and simplified forms of Han characters, from Unicode's Unihan data.
namespace han {

// The toneless pinyin readings of `c` (ü written "v"), the most common first, as syllable
// ids; a traditional character without readings of its own has those of its simplified form.
// Empty for a character that is not Han.
std::span<const std::uint16_t> ReadingsOf(char32_t c);
std::string_view Syllable(std::uint16_t id);
// A small key for the readings of `c`, for indexes that keep one per character: kNoReadings
// for a character without readings.
inline constexpr std::uint16_t kNoReadings = 0xFFFF;
std::uint16_t ReadingsKey(char32_t c);
std::span<const std::uint16_t> ReadingsOfKey(std::uint16_t key);
// A bit per letter (a = bit 0) that starts one of the readings of a key, indexed by any key
// (65,536 entries, 0 for kNoReadings): scans look it up without a call per character.
const std::uint32_t* InitialsTable();
// Likewise, a bit per letter that is the second letter of one of the readings.
const std::uint32_t* SecondLettersTable();
// The simplified form of a traditional character; `c` itself otherwise.
char32_t Simplified(char32_t c);

// `text` with ASCII letters lowered and every traditional character simplified, so that
// either form of a word finds the other. Text that is not well-formed UTF-8 is dropped.
std::string FoldForSearch(std::string_view text);

}  // namespace han
}  // namespace velquo
