/*
 * Byte-level text helpers. A single UTF-8 character check decides where each character begins and
 * ends for validation, cleaning, decoding and the GB18030 count. The case-blind search pairs a
 * fast candidate filter with a linear fallback, and Replace is built on that search.
 */
#include "common/text.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>

#include "common/os_services.h"

namespace velquo {
namespace {

// Only A-Z change. Every byte of a multi-byte UTF-8 character is 0x80 or above, so those bytes
// pass through unchanged.
char LowerAscii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
char UpperAscii(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool IsAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Bytes of the well-formed UTF-8 character at `pos`, or 0 when none starts there.
std::size_t Utf8CharLength(std::string_view text, std::size_t pos) {
  // Reads are relative to `pos`. byte(1) and later bytes are read only after the size check has
  // passed.
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[pos + i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  // The bounds on the second byte tighten for some lead bytes. E0 80 80 is refused because an E0
  // lead needs a second byte of at least A0.
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // overlong
    if (lead == 0xED) high = 0x9F;  // surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;   // overlong
    if (lead == 0xF4) high = 0x8F;  // past U+10FFFF
  } else {
    return 0;
  }
  // Example: "é" is C3 A9. Lead C3 gives length 2, and A9 lies within 80-BF, so 2 is returned.
  if (text.size() - pos < length || byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
  }
  return length;
}

}  // namespace

bool IsValidUtf8(std::string_view text) {
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t length = Utf8CharLength(text, pos);
    if (length == 0) return false;
    pos += length;
  }
  return true;
}

std::string DropInvalidUtf8(std::string_view text) {
  std::string clean;
  clean.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t length = Utf8CharLength(text, pos);
    clean.append(text.substr(pos, length));
    // A bad byte gives length 0, so substr appends nothing and the loop steps over that one byte
    // to resynchronise.
    pos += length == 0 ? 1 : length;
  }
  return clean;
}

char32_t NextUtf8(std::string_view text, std::size_t* pos) {
  const std::size_t length = Utf8CharLength(text, *pos);
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[*pos + i]); };
  char32_t cp = 0;
  if (length == 1) {
    cp = byte(0);
  } else if (length > 1) {
    // 0x7F >> length keeps the payload bits of the lead: 0x1F for two bytes, 0x0F for three, 0x07
    // for four. With C3 A9 this gives 0x03, then (0x03 << 6) | 0x29 = 0xE9.
    cp = byte(0) & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) cp = (cp << 6) | (byte(i) & 0x3F);
  }
  *pos += length == 0 ? 1 : length;
  return cp;
}

std::size_t Gb18030Length(std::string_view utf8) {
  // ASCII takes one byte in GB18030 too, so its length is the byte count and the converter is not
  // called.
  if (IsAscii(utf8)) return utf8.size();
  // An ill-formed byte counts as one; the well-formed runs around it go to the converter.
  std::size_t total = 0;
  std::size_t runStart = 0;
  for (std::size_t pos = 0; pos < utf8.size();) {
    const std::size_t length = Utf8CharLength(utf8, pos);
    if (length != 0) {
      pos += length;
      continue;
    }
    // Example "a\xFFb": the bad byte at 1 adds the run "a" plus one, runStart moves to 2, and the
    // final call counts "b".
    total += Gb18030RunLength(utf8.substr(runStart, pos - runStart)) + 1;
    runStart = ++pos;
  }
  return total + Gb18030RunLength(utf8.substr(runStart));
}

namespace {

// Knuth-Morris-Pratt over case-folded bytes: at most two comparisons per byte of the text,
// whatever the needle. Slower than the filter below on ordinary text, so it takes over only
// where that filter keeps finding candidates that fail late ("aaa…b" in "aaaa…").
std::size_t FindNoCaseLinear(std::string_view text, std::string_view what, std::size_t from) {
  // border[k]: the length of the longest proper prefix of what[0..k] that is also its suffix.
  thread_local std::vector<std::size_t> border;
  // thread_local keeps the table's storage between calls without sharing it across threads. `what`
  // is never empty here, since FindNoCase returns early for an empty needle.
  border.assign(what.size(), 0);
  for (std::size_t k = 1, b = 0; k < what.size(); ++k) {
    while (b > 0 && LowerAscii(what[k]) != LowerAscii(what[b])) b = border[b - 1];
    // Example "aab": border becomes {0, 1, 0}, because only "a" is both a proper prefix and a
    // suffix of "aa".
    if (LowerAscii(what[k]) == LowerAscii(what[b])) ++b;
    border[k] = b;
  }
  for (std::size_t j = from, k = 0; j < text.size(); ++j) {
    const char c = LowerAscii(text[j]);
    while (k > 0 && LowerAscii(what[k]) != c) k = border[k - 1];
    if (LowerAscii(what[k]) == c) ++k;
    // j is the last byte of the match, so the match starts at j + 1 - what.size().
    if (k == what.size()) return j + 1 - what.size();
  }
  return std::string_view::npos;
}

}  // namespace

std::size_t FindNoCase(std::string_view text, std::string_view what, std::size_t from) {
  if (from > text.size()) return std::string_view::npos;
  if (what.empty()) return from;
  if (what.size() > text.size() - from) return std::string_view::npos;
  // The checks above make last >= from, so neither loop below can underflow.
  const std::size_t last = text.size() - what.size();  // the last possible start
  // Full comparisons of candidates may cost a few times the text; past that the search goes
  // on linearly.
  std::size_t budget = 4 * (text.size() - from) + 256;
  const auto spend = [&] {
    // Each full comparison costs the needle's length. When less than that remains, the budget is
    // emptied and false tells the caller to switch to the linear search. Example: 100 bytes from 0
    // give 656, so a 10-byte needle gets 65 comparisons.
    const bool left = budget >= what.size();
    budget -= left ? what.size() : budget;
    return left;
  };
  std::size_t i = from;
#if defined(__SSE2__)
  // Sixteen starts at a time: a start is a candidate when its first and its last byte both
  // match (in either case); only candidates are compared in full.
  const std::size_t tail = what.size() - 1;
  const __m128i first[2] = {_mm_set1_epi8(LowerAscii(what[0])), _mm_set1_epi8(UpperAscii(what[0]))};
  const __m128i final[2] = {_mm_set1_epi8(LowerAscii(what[tail])),
                            _mm_set1_epi8(UpperAscii(what[tail]))};
  // A block covers starts i to i+15, and all of them must be real starts. The loads reach byte
  // i+15+tail, which is at most text.size()-1. Leftover starts go to the scalar loop.
  for (; i + 15 <= last; i += 16) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i + tail));
    const __m128i hitA = _mm_or_si128(_mm_cmpeq_epi8(a, first[0]), _mm_cmpeq_epi8(a, first[1]));
    const __m128i hitB = _mm_or_si128(_mm_cmpeq_epi8(b, final[0]), _mm_cmpeq_epi8(b, final[1]));
    // mask bits run from low to high, so candidates are tried left to right and the first hit
    // returned is the leftmost.
    for (unsigned mask = _mm_movemask_epi8(_mm_and_si128(hitA, hitB)); mask; mask &= mask - 1) {
      const std::size_t at = i + __builtin_ctz(mask);
      // The linear search resumes at this candidate, since every start before it has already been
      // rejected.
      if (!spend()) return FindNoCaseLinear(text, what, at);
      if (EqualsNoCase(text.substr(at, what.size()), what)) return at;
    }
  }
#endif
  const char lower = LowerAscii(what[0]), upper = UpperAscii(what[0]);
  for (; i <= last; ++i) {
    if (text[i] != lower && text[i] != upper) continue;
    if (!spend()) return FindNoCaseLinear(text, what, i);
    if (EqualsNoCase(text.substr(i, what.size()), what)) return i;
  }
  return std::string_view::npos;
}

namespace {

std::string Replace(std::string_view text, std::string_view what, std::string_view with, bool all) {
  // An empty needle would be found at pos again and again, so the text is returned unchanged.
  if (what.empty()) return std::string(text);
  std::string result;
  result.reserve(text.size());
  std::size_t pos = 0;
  for (;;) {
    std::size_t hit = FindNoCase(text, what, pos);
    if (hit == std::string_view::npos) break;
    result.append(text.substr(pos, hit - pos));
    result.append(with);
    // Resuming after the hit keeps matches non-overlapping: replacing every "a" with "x" in "aAa"
    // gives "xxx".
    pos = hit + what.size();
    if (!all) break;
  }
  result.append(text.substr(pos));
  return result;
}

std::vector<std::string> SplitPieces(std::string_view text, std::string_view separator,
                                     bool skipEmpty) {
  std::vector<std::string> pieces;
  if (separator.empty()) {
    if (!text.empty()) pieces.emplace_back(text);
    return pieces;
  }
  std::size_t pos = 0;
  for (;;) {
    std::size_t hit = text.find(separator, pos);
    if (hit == std::string_view::npos) break;
    if (!skipEmpty || hit > pos) pieces.emplace_back(text.substr(pos, hit - pos));
    pos = hit + separator.size();
  }
  // An empty tail is not pushed, which is why a trailing separator adds no piece. "&&" split at
  // "&&" gives {""}.
  if (pos < text.size()) pieces.emplace_back(text.substr(pos));
  return pieces;
}

}  // namespace

std::string ReplaceAllNoCase(std::string_view text, std::string_view what, std::string_view with) {
  return Replace(text, what, with, true);
}

std::string ReplaceFirstNoCase(std::string_view text, std::string_view what,
                               std::string_view with) {
  return Replace(text, what, with, false);
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

std::vector<std::string> Split(std::string_view text, std::string_view separator) {
  return SplitPieces(text, separator, false);
}

std::vector<std::string> SplitSkipEmpty(std::string_view text, std::string_view separator) {
  return SplitPieces(text, separator, true);
}

// The code point's bits are spread over 1 to 4 bytes by range. For example, 0xE9 becomes C3 A9.
void AppendUtf8(std::string* out, char32_t cp) {
  if (cp < 0x80) {
    out->push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::string Utf16ToUtf8(std::u16string_view units) {
  std::string out;
  out.reserve(units.size());
  for (std::size_t i = 0; i < units.size(); ++i) {
    char32_t cp = units[i];
    if (cp >= 0xD800 && cp < 0xE000) {
      const bool paired =
          cp < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] < 0xE000;
      // A high surrogate followed by a low one combines: D83D DE00 gives 0x10000 + (0x3D << 10) +
      // 0x200 = 0x1F600, and ++i consumes the low unit. A lone or reversed unit becomes U+FFFD.
      cp = paired ? 0x10000 + ((cp - 0xD800) << 10) + (units[++i] - 0xDC00) : 0xFFFD;
    }
    AppendUtf8(&out, cp);
  }
  return out;
}

std::string TrimSpaces(std::string_view text) {
  std::size_t begin = text.find_first_not_of(' ');
  // Empty or all-space text has no non-space byte and gives the empty string.
  if (begin == std::string_view::npos) return {};
  std::size_t end = text.find_last_not_of(' ');
  return std::string(text.substr(begin, end - begin + 1));
}

}  // namespace velquo
