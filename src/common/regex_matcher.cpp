// Gives ECMAScript-style matching on top of PCRE2; the width define must come before pcre2.h to
// select the 8-bit API. Create can first turn #引号 into a double quote, then rewrites anchors and
// the dot. It compiles with UTF and invalid-UTF tolerance and stores the match spans of every
// group over its own copy of the text: all matches when global is set, otherwise the first. The
// accessors count matches from 1 and give empty strings when out of range. Replace copies the text
// between matches and expands $ patterns for each match.
#define PCRE2_CODE_UNIT_WIDTH 8
#include "common/regex_matcher.h"

#include <pcre2.h>

#include <memory>

#include "common/text.h"

namespace velquo {
namespace {

// ECMAScript line terminators; PCRE2 newline conventions treat CR LF as one break and know no
// U+2028/U+2029, so anchors and "." are rewritten in their terms.
constexpr std::string_view kNotTerminator = "[^\\n\\r\\x{2028}\\x{2029}]";

// Rewrites "^", "$" and "." outside character classes into their ECMAScript meaning.
std::string TranslatePattern(std::string_view pattern, bool multiLine) {
  std::string out;
  out.reserve(pattern.size() + 16);
  bool inClass = false;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    char c = pattern[i];
    // An escape is copied together with its next character, so \. or \$ stays literal and \] does
    // not close a class.
    if (c == '\\' && i + 1 < pattern.size()) {
      out += c;
      out += pattern[++i];
      continue;
    }
    if (inClass) {
      if (c == ']') inClass = false;
      out += c;
      continue;
    }
    switch (c) {
      case '[':
        inClass = true;
        out += c;
        // A "]" right after "[" or "[^" is a literal member in PCRE2 syntax; keep it inside.
        if (i + 1 < pattern.size() && pattern[i + 1] == '^') out += pattern[++i];
        if (i + 1 < pattern.size() && pattern[i + 1] == ']') out += pattern[++i];
        break;
      case '.':
        out += kNotTerminator;
        break;
      case '^':
        // Multi-line ^ becomes a lookbehind for no non-terminator, which holds at the text start
        // or after any terminator, U+2028 included.
        out += multiLine ? "(?<!" + std::string(kNotTerminator) + ")" : "\\A";
        break;
      case '$':
        // Single-line $ becomes \z, which, unlike PCRE2's $, does not also match before a final
        // newline.
        out += multiLine ? "(?!" + std::string(kNotTerminator) + ")" : "\\z";
        break;
      default:
        out += c;
    }
  }
  return out;
}

struct CodeDeleter {
  void operator()(pcre2_code* code) const { pcre2_code_free(code); }
};
struct MatchDataDeleter {
  void operator()(pcre2_match_data* data) const { pcre2_match_data_free(data); }
};

// Length of the UTF-8 character starting at `pos` (1 for a stray byte).
std::size_t CharLength(std::string_view text, std::size_t pos) {
  unsigned char lead = static_cast<unsigned char>(text[pos]);
  // Example: lead byte 0xE4 is at least 0xE0 and below 0xF0, so 3 bytes, cut short at the end of
  // the text.
  std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  return std::min(length, text.size() - pos);
}

}  // namespace

RegexMatcher::RegexMatcher(std::string_view pattern, std::string_view text,
                           RegexOptions options) {
  Create(pattern, text, options);
}

bool RegexMatcher::Create(std::string_view pattern, std::string_view text,
                          RegexOptions options) {
  text_.assign(text);
  matches_.clear();
  valid_ = false;

  std::string source(pattern);
  if (options.quoteSubstitution) source = ReplaceAllNoCase(source, "#引号", "\"");
  source = TranslatePattern(source, options.multiLine);

  // PCRE2_MATCH_INVALID_UTF lets text with malformed UTF-8 be searched instead of failing the
  // match.
  uint32_t flags = PCRE2_UTF | PCRE2_MATCH_INVALID_UTF;
  if (!options.caseSensitive) flags |= PCRE2_CASELESS;
  int errorCode = 0;
  PCRE2_SIZE errorOffset = 0;
  std::unique_ptr<pcre2_code, CodeDeleter> code(
      pcre2_compile(reinterpret_cast<PCRE2_SPTR>(source.data()), source.size(), flags,
                    &errorCode, &errorOffset, nullptr));
  if (!code) return false;
  std::unique_ptr<pcre2_match_data, MatchDataDeleter> data(
      pcre2_match_data_create_from_pattern(code.get(), nullptr));
  if (!data) return false;

  uint32_t groups = 0;
  pcre2_pattern_info(code.get(), PCRE2_INFO_CAPTURECOUNT, &groups);
  const auto* subject = reinterpret_cast<PCRE2_SPTR>(text_.data());
  std::size_t start = 0;
  // Using <= lets an empty match at the very end be found; text_.size() + 1 below then ends the
  // loop.
  while (start <= text_.size()) {
    int rc = pcre2_match(code.get(), subject, text_.size(), start, 0, data.get(), nullptr);
    if (rc == PCRE2_ERROR_NOMATCH) break;
    // Any other negative code discards every match and leaves the matcher invalid.
    if (rc < 0) {
      matches_.clear();
      return false;
    }
    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data.get());
    Match match(groups + 1);
    // rc is one more than the highest group that was set; groups beyond it keep their unmatched
    // spans.
    for (uint32_t g = 0; g <= groups && g < static_cast<uint32_t>(rc); ++g) {
      if (ovector[2 * g] == PCRE2_UNSET) continue;
      match[g] = {ovector[2 * g], ovector[2 * g + 1], true};
    }
    matches_.push_back(std::move(match));
    if (!options.global) break;
    // Example: an empty match at byte 3 before a 3-byte character resumes the search at byte 6;
    // one at the end resumes past it and stops.
    const Span& whole = matches_.back()[0];
    // An empty match moves the search on by one character, as ECMAScript does.
    start = whole.end > whole.begin ? whole.end
            : whole.end < text_.size() ? whole.end + CharLength(text_, whole.end)
                                       : text_.size() + 1;
  }
  valid_ = true;
  return true;
}

std::string RegexMatcher::SpanText(const Span& span) const {
  if (!span.matched) return {};
  return text_.substr(span.begin, span.end - span.begin);
}

std::string RegexMatcher::MatchText(int match) const {
  if (match < 1 || match > Count()) return {};
  return SpanText(matches_[match - 1][0]);
}

std::string RegexMatcher::SubMatch(int match, int group) const {
  if (match < 1 || match > Count()) return {};
  const Match& m = matches_[match - 1];
  // Group 0 is the whole match, reached through MatchText instead, so groups here start at 1.
  if (group < 1 || group >= static_cast<int>(m.size())) return {};
  return SpanText(m[group]);
}

int RegexMatcher::SubMatchCount() const {
  // Every match has the same size, groups + 1, so the first one stands for all.
  return matches_.empty() ? 0 : static_cast<int>(matches_.front().size()) - 1;
}

void RegexMatcher::AppendReplacement(std::string& out, const Match& match,
                                     std::string_view replacement) const {
  const int groups = static_cast<int>(match.size()) - 1;
  for (std::size_t i = 0; i < replacement.size(); ++i) {
    char c = replacement[i];
    if (c != '$' || i + 1 == replacement.size()) {
      out += c;
      continue;
    }
    char next = replacement[i + 1];
    if (next == '$') {
      out += '$';
      ++i;
    } else if (next == '&') {
      out += SpanText(match[0]);
      ++i;
    } else if (next == '`') {
      out.append(text_, 0, match[0].begin);
      ++i;
    } else if (next == '\'') {
      out.append(text_, match[0].end);
      ++i;
    } else if (next >= '0' && next <= '9') {
      // Two digits when they name an existing group, otherwise one, as ECMAScript reads them.
      int one = next - '0';
      int two = -1;
      if (i + 2 < replacement.size() && replacement[i + 2] >= '0' && replacement[i + 2] <= '9') {
        two = one * 10 + (replacement[i + 2] - '0');
      }
      // Example: with 12 groups, $12 is group 12; with 3 groups, $12 is group 1 followed by a
      // literal 2.
      if (two >= 1 && two <= groups) {
        out += SpanText(match[two]);
        i += 2;
      } else if (one >= 1 && one <= groups) {
        out += SpanText(match[one]);
        ++i;
      } else {
        // A $ before 0 or before an absent group stays a literal $, and the digit is copied on the
        // next pass.
        out += c;
      }
    } else {
      out += c;
    }
  }
}

std::string RegexMatcher::Replace(std::string_view replacement) const {
  if (!valid_) return {};
  std::string out;
  out.reserve(text_.size());
  std::size_t pos = 0;
  for (const Match& match : matches_) {
    // Matches are in ascending order and do not overlap, so pos never passes the next match's
    // begin.
    out.append(text_, pos, match[0].begin - pos);
    AppendReplacement(out, match, replacement);
    pos = match[0].end;
  }
  out.append(text_, pos);
  return out;
}

}  // namespace velquo
