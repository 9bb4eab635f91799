#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace velquo {

// SQLite's LIKE without ESCAPE, as the built-in reads it: "%" matches any run of characters,
// "_" exactly one (UTF-8) character, ASCII letters match either case and every other
// character only itself. Answers equal the built-in's for valid UTF-8; a stray byte counts as
// one character. The common "%word%" shape becomes a plain substring search; any other
// pattern is matched piece by piece between its "%"s, each piece found leftmost with
// bit-parallel state, so no pattern can make a row cost more than about its length times the
// piece's length / 64 (the built-in backtracks).
class LikePattern {
 public:
  explicit LikePattern(std::string_view pattern);
  ~LikePattern();
  LikePattern(const LikePattern&) = delete;
  LikePattern& operator=(const LikePattern&) = delete;

  bool Matches(std::string_view text) const;
  const std::string& Source() const { return pattern_; }

 private:
  struct Piece;

  std::string pattern_;
  bool plainWord_ = false;      // the pattern is "%word%" with a valid UTF-8 word and no "_"
  std::string word_;            // that word
  std::vector<Piece> pieces_;   // the runs between "%"s; one when there is no "%"
  std::size_t leastChars_ = 0;  // characters a matching text holds at the least
};

bool LikeMatches(std::string_view pattern, std::string_view text);

// Replaces the two-argument like() of `db` (what the LIKE operator calls) with LikePattern,
// which gives the same answers much faster on Chinese text.
bool RegisterLikeFunction(sqlite3* db);

}  // namespace velquo
