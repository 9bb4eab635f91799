/*
 * Converts cell text to and from the _xHHHH_ escape form. CellWriteText and FitsInCell share
 * WalkWriteForm, which classifies each character as written as it is, escaped, or replaced by
 * U+FFFD for invalid UTF-8. The length check therefore counts exactly what the writer produces.
 * DecodeCellEscapes reverses the escapes and joins a high and a low surrogate escape into one code
 * point.
 */
#include "exchange/workbook/cell_escape.h"

#include <charconv>

#include "common/text.h"

namespace velquo {

namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr std::size_t kEscapeChars = 7;  // "_xHHHH_"

void AppendEscape(std::string* out, unsigned unit) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  *out += "_x";
  // Four hex digits, high nibble first: 0xFFFE gives "_xFFFE_". Only the low 16 bits are written.
  for (int shift = 12; shift >= 0; shift -= 4) out->push_back(kHex[(unit >> shift) & 0xF]);
  out->push_back('_');
}

// The code point starting at `pos` and its length in bytes; length 0 for a byte that does not
// start a valid (shortest-form, non-surrogate) sequence.
std::size_t DecodeUtf8(std::string_view text, std::size_t pos, char32_t* cp) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(pos);
  if (lead < 0x80) {
    *cp = lead;
    return 1;
  }
  std::size_t length = 0;
  char32_t value = 0;
  char32_t min = 0;
  // Leads C0 and C1 could only start overlong forms and are refused. Longer overlong forms fail
  // the min check, so E0 80 80 decodes to 0, below 0x800.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, value = lead & 0x1F, min = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, value = lead & 0x0F, min = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, value = lead & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text is invalid.
  if (pos + length > text.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(pos + i) & 0xC0) != 0x80) return 0;
    value = (value << 6) | (byte(pos + i) & 0x3F);
  }
  if (value < min || value > 0x10FFFF || (value >= 0xD800 && value < 0xE000)) return 0;
  *cp = value;
  return length;
}

bool IsHex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

bool IsEscapeAt(std::string_view text, std::size_t pos) {
  return pos + kEscapeChars <= text.size() && text[pos] == '_' && text[pos + 1] == 'x' &&
         IsHex(text[pos + 2]) && IsHex(text[pos + 3]) && IsHex(text[pos + 4]) &&
         IsHex(text[pos + 5]) && text[pos + 6] == '_';
}

bool NeedsEscape(char32_t cp) {
  // NUL, U+FFFE and U+FFFF are written as escapes.
  return cp == 0 || cp == 0xFFFE || cp == 0xFFFF;
}

// Walks the text as CellWriteText writes it, handing each piece to `emit`: the original bytes
// of a character that is written as it is, or a code point to write (escaped or replaced).
template <typename Verbatim, typename Escaped, typename Replaced>
void WalkWriteForm(std::string_view text, Verbatim verbatim, Escaped escaped, Replaced replaced) {
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char byte = static_cast<unsigned char>(text[i]);
    if (byte != 0 && byte != '_' && byte < 0x80) {  // most characters: plain ASCII
      verbatim(text.substr(i, 1));
      ++i;
      continue;
    }
    char32_t cp = 0;
    const std::size_t length = DecodeUtf8(text, i, &cp);
    if (length == 0) {
      replaced();
      ++i;
    } else if (NeedsEscape(cp)) {
      escaped(static_cast<unsigned>(cp));
      i += length;
    } else if (cp == '_' && IsEscapeAt(text, i)) {
      escaped('_');
      ++i;
    } else {
      verbatim(text.substr(i, length));
      i += length;
    }
  }
}

bool ReadEscape(std::string_view text, std::size_t pos, char32_t* unit) {
  if (!IsEscapeAt(text, pos)) return false;
  unsigned value = 0;
  std::from_chars(text.data() + pos + 2, text.data() + pos + 6, value, 16);
  *unit = value;
  return true;
}

}  // namespace

std::string CellWriteText(std::string_view text, int* replaced) {
  std::string out;
  out.reserve(text.size());
  // Characters written as they are go out in runs.
  std::size_t run = 0;
  std::size_t runEnd = 0;
  // Appends the pending verbatim run [run, runEnd) of input bytes.
  const auto flush = [&] { out.append(text.data() + run, runEnd - run); };
  WalkWriteForm(
      text,
      [&](std::string_view bytes) {
        const std::size_t at = static_cast<std::size_t>(bytes.data() - text.data());
        // Bytes consumed by an escape or replacement leave a gap before this character. The
        // pending run is flushed, and a new one starts here.
        if (at != runEnd) {
          flush();
          run = at;
        }
        runEnd = at + bytes.size();
      },
      [&](unsigned unit) {
        flush();
        // Empties the run so a later flush cannot append it twice.
        run = runEnd;
        AppendEscape(&out, unit);
      },
      [&] {
        flush();
        run = runEnd;
        AppendUtf8(&out, kReplacement);
        // `replaced` must point to a counter. It grows by one for each invalid byte.
        ++*replaced;
      });
  flush();
  return out;
}

bool FitsInCell(std::string_view text) {
  // No byte becomes more than one escape.
  if (text.size() <= kMaxCellChars / kEscapeChars) return true;
  std::size_t chars = 0;
  // Counts output characters: one per verbatim character whatever its byte length, seven per
  // escape, one per replacement.
  WalkWriteForm(
      text, [&](std::string_view) { ++chars; }, [&](unsigned) { chars += kEscapeChars; },
      [&] { ++chars; });
  return chars <= kMaxCellChars;
}

std::string DecodeCellEscapes(std::string_view text) {
  // Text without "_x" cannot hold an escape and is returned unchanged.
  if (text.find("_x") == std::string_view::npos) return std::string(text);
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    char32_t unit = 0;
    if (!ReadEscape(text, i, &unit)) {
      out.push_back(text[i++]);
      continue;
    }
    i += kEscapeChars;
    // A high escape followed by a low one joins: _xD83D__xDE00_ gives 0x10000 + (0x3D << 10) +
    // 0x200 = 0x1F600. A lone or reversed surrogate becomes U+FFFD, and a following escape is then
    // read on its own.
    if (unit >= 0xD800 && unit < 0xE000) {
      char32_t low = 0;
      if (unit < 0xDC00 && ReadEscape(text, i, &low) && low >= 0xDC00 && low < 0xE000) {
        unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
        i += kEscapeChars;
      } else {
        unit = kReplacement;
      }
    }
    AppendUtf8(&out, unit);
  }
  return out;
}

}  // namespace velquo
