#pragma once

#include <cstddef>
#include <cstdint>

// Tables generated at build time from Unicode's Unihan data (scripts/gen_han_tables.py);
// read them through han_chars.h.
namespace velquo::han_tables {

// Toneless pinyin syllables, sorted.
extern const char* const kSyllables[];
extern const std::size_t kSyllableCount;
// Characters with readings, ascending; the readings of character i are
// kReadings[kReadingStarts[i] .. kReadingStarts[i + 1]), indexes into kSyllables.
extern const std::uint32_t kReadingChars[];
extern const std::size_t kReadingCharCount;
extern const std::uint32_t kReadingStarts[];
extern const std::uint16_t kReadings[];
// Traditional characters (ascending) and their simplified forms.
extern const std::uint32_t kFoldFrom[];
extern const std::uint32_t kFoldTo[];
extern const std::size_t kFoldCount;

}  // namespace velquo::han_tables
