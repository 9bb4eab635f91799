/*
 * Looks up pinyin readings and simplified forms of Han characters by binary search in the
 * generated, sorted tables. A character's key is its index in the reading table; when not found
 * there, its simplified form's index is tried. The key selects a slice of syllable ids, and each
 * id selects a syllable string. The first-letter and second-letter bitmasks are built once, on
 * first use, from every key's readings.
 */
#include "common/han_chars.h"

#include <algorithm>
#include <vector>

#include "common/han_tables.h"
#include "common/text.h"

namespace velquo::han {
namespace {

// Index of `c` in a sorted table, or -1.
std::ptrdiff_t IndexIn(const std::uint32_t* table, std::size_t count, char32_t c) {
  const std::uint32_t* end = table + count;
  const std::uint32_t* at = std::lower_bound(table, end, static_cast<std::uint32_t>(c));
  // lower_bound needs the table ascending and returns the first element not less than c, so
  // equality is checked.
  return at != end && *at == c ? at - table : -1;
}

// The syllables as views, measured once instead of at every comparison.
const std::vector<std::string_view>& Syllables() {
  static const std::vector<std::string_view> syllables(han_tables::kSyllables,
                                                       han_tables::kSyllables + han_tables::kSyllableCount);
  return syllables;
}

std::ptrdiff_t ReadingIndex(char32_t c) {
  return IndexIn(han_tables::kReadingChars, han_tables::kReadingCharCount, c);
}

}  // namespace

std::uint16_t ReadingsKey(char32_t c) {
  static_assert(kNoReadings > 0);
  if (c < 0x2E80) return kNoReadings;  // below the CJK blocks
  std::ptrdiff_t i = ReadingIndex(c);
  if (i < 0 && Simplified(c) != c) i = ReadingIndex(Simplified(c));
  // An index at or above 0xFFFF would collide with kNoReadings, so it also reads as having no
  // readings.
  return i < 0 || i >= kNoReadings ? kNoReadings : static_cast<std::uint16_t>(i);
}

std::span<const std::uint16_t> ReadingsOfKey(std::uint16_t key) {
  if (key >= han_tables::kReadingCharCount) return {};
  const std::uint32_t begin = han_tables::kReadingStarts[key];
  // Reads entry key + 1, so kReadingStarts holds one more entry than there are characters.
  const std::uint32_t end = han_tables::kReadingStarts[key + 1];
  return {han_tables::kReadings + begin, end - begin};
}

std::span<const std::uint16_t> ReadingsOf(char32_t c) {
  return ReadingsOfKey(ReadingsKey(c));
}

std::string_view Syllable(std::uint16_t id) {
  return id < han_tables::kSyllableCount ? Syllables()[id] : std::string_view();
}

namespace {

// A bit per letter found at `at` in the readings of each key.
std::vector<std::uint32_t> LetterTable(std::size_t at) {
  // One slot more than kNoReadings, so that index 0xFFFF is valid and stays 0.
  std::vector<std::uint32_t> all(std::size_t{kNoReadings} + 1);
  for (std::size_t k = 0; k < han_tables::kReadingCharCount && k < kNoReadings; ++k) {
    for (std::uint16_t id : ReadingsOfKey(static_cast<std::uint16_t>(k))) {
      const std::string_view s = Syllable(id);
      // Example: the syllable zhong at position 1 sets bit 'h' - 'a' = 7.
      if (s.size() > at && s[at] >= 'a' && s[at] <= 'z') all[k] |= 1u << (s[at] - 'a');
    }
  }
  return all;
}

}  // namespace

const std::uint32_t* InitialsTable() {
  static const std::vector<std::uint32_t> table = LetterTable(0);
  return table.data();
}

const std::uint32_t* SecondLettersTable() {
  static const std::vector<std::uint32_t> table = LetterTable(1);
  return table.data();
}

char32_t Simplified(char32_t c) {
  if (c < 0x2E80) return c;
  const std::ptrdiff_t i = IndexIn(han_tables::kFoldFrom, han_tables::kFoldCount, c);
  return i < 0 ? c : han_tables::kFoldTo[i];
}

std::string FoldForSearch(std::string_view text) {
  std::string folded;
  folded.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    const char32_t c = NextUtf8(text, &pos);
    // A zero result that was not read from a NUL byte is skipped; a real NUL byte is copied
    // through.
    if (c == 0 && text[pos - 1] != '\0') continue;
    if (c < 0x80) {
      folded.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c));
    } else {
      AppendUtf8(&folded, Simplified(c));
    }
  }
  return folded;
}

}  // namespace velquo::han
