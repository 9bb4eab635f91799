#include "common/han_chars.h"

#include <algorithm>

#include "common/han_tables.h"
#include "common/text.h"

namespace velquo::han {
namespace {

// Index of `c` in a sorted table, or -1.
std::ptrdiff_t IndexIn(const std::uint32_t* table, std::size_t count, char32_t c) {
  const std::uint32_t* end = table + count;
  const std::uint32_t* at = std::lower_bound(table, end, static_cast<std::uint32_t>(c));
  return at != end && *at == c ? at - table : -1;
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
  return i < 0 || i >= kNoReadings ? kNoReadings : static_cast<std::uint16_t>(i);
}

std::span<const std::uint16_t> ReadingsOfKey(std::uint16_t key) {
  if (key >= han_tables::kReadingCharCount) return {};
  const std::uint32_t begin = han_tables::kReadingStarts[key];
  const std::uint32_t end = han_tables::kReadingStarts[key + 1];
  return {han_tables::kReadings + begin, end - begin};
}

std::span<const std::uint16_t> ReadingsOf(char32_t c) {
  return ReadingsOfKey(ReadingsKey(c));
}

std::string_view Syllable(std::uint16_t id) {
  return id < han_tables::kSyllableCount ? han_tables::kSyllables[id] : std::string_view();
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
