#include "store/like_function.h"

#include <sqlite3.h>

#include <cstdint>

#include "common/text.h"


namespace velquo {
namespace {

// Reads one character at `pos` and moves past it. A byte that does not start a well-formed
// sequence stands for itself.
std::uint32_t ReadChar(std::string_view text, std::size_t& pos) {
  const auto lead = static_cast<unsigned char>(text[pos]);
  std::size_t length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  if (pos + length > text.size()) length = 1;
  std::uint32_t value = length == 1 ? lead : lead & (0x3F >> (length - 1));
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[pos + i]);
    if ((next & 0xC0) != 0x80) {
      ++pos;
      return lead;
    }
    value = (value << 6) | (next & 0x3F);
  }
  pos += length;
  return value;
}

std::uint32_t Fold(std::uint32_t c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; }

// Wildcard matching over characters, backtracking to the last "%" on a mismatch.
bool MatchGeneral(std::string_view pattern, std::string_view text) {
  std::size_t p = 0, t = 0;
  std::size_t starP = std::string_view::npos, starT = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '%') {
      starP = ++p;
      starT = t;
      continue;
    }
    if (p < pattern.size()) {
      std::size_t nextP = p, nextT = t;
      const std::uint32_t want = ReadChar(pattern, nextP);
      const std::uint32_t have = ReadChar(text, nextT);
      if (want == '_' || Fold(want) == Fold(have)) {
        p = nextP;
        t = nextT;
        continue;
      }
    }
    if (starP == std::string_view::npos) return false;
    p = starP;
    ReadChar(text, starT);  // let the last "%" swallow one more character
    t = starT;
  }
  while (p < pattern.size() && pattern[p] == '%') ++p;
  return p == pattern.size();
}

void DeletePattern(void* pattern) { delete static_cast<LikePattern*>(pattern); }

void LikeFunction(sqlite3_context* context, int, sqlite3_value** args) {
  // "X LIKE Y" calls like(Y, X): the pattern comes first.
  const auto* patternText = sqlite3_value_text(args[0]);
  const std::string_view pattern(reinterpret_cast<const char*>(patternText),
                                 patternText ? sqlite3_value_bytes(args[0]) : 0);
  const auto* text = sqlite3_value_text(args[1]);
  if (!patternText || !text) return;  // NULL in, NULL out
  const std::string_view subject(reinterpret_cast<const char*>(text),
                                 sqlite3_value_bytes(args[1]));

  // A bound or literal pattern stays the same for every row: analyse it once per statement.
  auto* compiled = static_cast<LikePattern*>(sqlite3_get_auxdata(context, 0));
  if (!compiled || compiled->Source() != pattern) {
    sqlite3_set_auxdata(context, 0, new LikePattern(pattern), DeletePattern);
    compiled = static_cast<LikePattern*>(sqlite3_get_auxdata(context, 0));
  }
  sqlite3_result_int(context, compiled ? compiled->Matches(subject)
                                       : LikeMatches(pattern, subject));
}

}  // namespace

LikePattern::LikePattern(std::string_view pattern) : pattern_(pattern) {
  if (pattern.size() < 2 || pattern.front() != '%' || pattern.back() != '%') return;
  const std::string_view word = pattern.substr(1, pattern.size() - 2);
  if (word.find_first_of("%_") != std::string_view::npos) return;
  plainWord_ = true;
  word_ = word;
}

bool LikePattern::Matches(std::string_view text) const {
  // A valid UTF-8 word only ever matches on character boundaries of valid UTF-8 text.
  return plainWord_ ? FindNoCase(text, word_) != std::string_view::npos
                    : MatchGeneral(pattern_, text);
}

bool LikeMatches(std::string_view pattern, std::string_view text) {
  return LikePattern(pattern).Matches(text);
}

bool RegisterLikeFunction(sqlite3* db) {
  return sqlite3_create_function(db, "like", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                 LikeFunction, nullptr, nullptr) == SQLITE_OK;
}

}  // namespace velquo
