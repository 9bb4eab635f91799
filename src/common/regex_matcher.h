#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace velquo {

struct RegexOptions {
  bool caseSensitive = false;
  // "^" and "$" also match at line breaks (LF, CR, U+2028, U+2029) inside the text.
  bool multiLine = true;
  // Every match, not only the first.
  bool global = true;
  // Every "#引号" in the pattern stands for a double quote.
  bool quoteSubstitution = false;
};

// One ECMAScript-style pattern run over one UTF-8 text; the matches are found at creation.
// An invalid pattern leaves the matcher invalid: Count() is 0 and every text query, Replace()
// included, gives the empty text.
class RegexMatcher {
 public:
  RegexMatcher() = default;
  RegexMatcher(std::string_view pattern, std::string_view text, RegexOptions options = {});

  // Replaces the pattern, text and matches; true when the pattern compiled and ran.
  bool Create(std::string_view pattern, std::string_view text, RegexOptions options = {});
  bool IsValid() const { return valid_; }

  int Count() const { return static_cast<int>(matches_.size()); }
  // Text of match `match`, counted from 1.
  std::string MatchText(int match) const;
  // Text of capture group `group` of match `match`, both counted from 1; empty when the group
  // did not take part.
  std::string SubMatch(int match, int group) const;
  // Number of capture groups of the first match (0 without a match).
  int SubMatchCount() const;
  // The text with every match replaced (only the first when not global). In `replacement`,
  // $1..$99 name capture groups, $& the match, $` and $' the text before and after it, $$ a
  // dollar sign; any other "$" is literal.
  std::string Replace(std::string_view replacement) const;

 private:
  struct Span {
    std::size_t begin = 0;
    std::size_t end = 0;
    bool matched = false;
  };
  // Span 0 is the whole match, span j is capture group j.
  using Match = std::vector<Span>;

  std::string SpanText(const Span& span) const;
  void AppendReplacement(std::string& out, const Match& match,
                         std::string_view replacement) const;

  std::string text_;
  std::vector<Match> matches_;
  bool valid_ = false;
};

}  // namespace velquo
