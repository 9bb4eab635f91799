#pragma once

#include <string>
#include <string_view>

struct sqlite3;

namespace velquo {

// SQLite's LIKE without ESCAPE, as the built-in reads it: "%" matches any run of characters,
// "_" exactly one (UTF-8) character, ASCII letters match either case and every other
// character only itself. Answers equal the built-in's for valid UTF-8; a stray byte counts as
// one character. The common "%word%" shape becomes a plain substring search.
class LikePattern {
 public:
  explicit LikePattern(std::string_view pattern);
  LikePattern(const LikePattern&) = delete;
  LikePattern& operator=(const LikePattern&) = delete;

  bool Matches(std::string_view text) const;
  const std::string& Source() const { return pattern_; }

 private:
  std::string pattern_;
  bool plainWord_ = false;  // the pattern is "%word%" without other wildcards
  std::string word_;        // that word
};

bool LikeMatches(std::string_view pattern, std::string_view text);

// Replaces the two-argument like() of `db` (what the LIKE operator calls) with LikePattern,
// which gives the same answers much faster on Chinese text.
bool RegisterLikeFunction(sqlite3* db);

}  // namespace velquo
