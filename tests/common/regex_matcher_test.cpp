/*
 * Exercises RegexMatcher, which matches a pattern against one text at construction or in Create,
 * then answers queries by 1-based match index. It also handles Replace with $-references. By
 * default matching is case-insensitive, global and multi-line, and options turn each of these off;
 * quoteSubstitution lets #引号 in the pattern stand for a double quote. An invalid pattern or an
 * out-of-range index yields zero or empty strings.
 */
#include "common/regex_matcher.h"

#include <gtest/gtest.h>

namespace velquo {
namespace {

TEST(RegexMatcher, BracketedNames) {
  RegexMatcher m("\\[(.*?)]", "a[微笑]b[OK]");
  ASSERT_TRUE(m.IsValid());
  EXPECT_EQ(m.Count(), 2);
  EXPECT_EQ(m.MatchText(1), "[微笑]");
  EXPECT_EQ(m.SubMatch(1, 1), "微笑");
  EXPECT_EQ(m.SubMatch(2, 1), "OK");
  // SubMatchCount is the number of capture groups in the pattern, here one.
  EXPECT_EQ(m.SubMatchCount(), 1);
  EXPECT_EQ(m.Replace(""), "ab");
  EXPECT_EQ(m.Replace("<$1>"), "a<微笑>b<OK>");
}

TEST(RegexMatcher, FileTokensIgnoreCaseAndEmptyAlternative) {
  // FILE matches only because case is ignored by default.
  RegexMatcher m("\\[(file||img)=(.*?)]", "[FILE=x][img=/a b.png]");
  EXPECT_EQ(m.Count(), 2);
  EXPECT_EQ(m.SubMatch(1, 1), "FILE");
  EXPECT_EQ(m.SubMatch(1, 2), "x");
  EXPECT_EQ(m.SubMatch(2, 2), "/a b.png");
  EXPECT_EQ(m.SubMatchCount(), 2);

  // The lazy .*? stops at the first ], so the value is a, not a]b.
  RegexMatcher lazy("\\[(file||img)=(.*?)]", "[file=a]b]");
  EXPECT_EQ(lazy.SubMatch(1, 2), "a");
}

TEST(RegexMatcher, OptionsChangeCaseAndGlobal) {
  RegexMatcher sensitive("ok", "OK ok", {.caseSensitive = true});
  EXPECT_EQ(sensitive.Count(), 1);
  RegexMatcher first("o", "foo", {.global = false});
  EXPECT_EQ(first.Count(), 1);
  // With global off only the first o is replaced, so foo becomes f0o.
  EXPECT_EQ(first.Replace("0"), "f0o");
  RegexMatcher quotes("#引号(.*?)#引号", "say \"hi\"", {.quoteSubstitution = true});
  EXPECT_EQ(quotes.SubMatch(1, 1), "hi");
}

// The keyword cleaner's pattern: a CR at a line start, an LF at a line end.
TEST(RegexMatcher, MultiLineAnchorsTreatCrAndLfAsLineBreaks) {
  struct Case {
    std::string text;
    std::string cleaned;
  } cases[] = {
      {"\rword", "word"},
      {"word\n", "word"},
      {"\r\nword", "\nword"},
      {"word\r\n", "word\r"},
      {"a\r\n\r\nb", "a\r\nb"},
      {"plain", "plain"},
  };
  for (const Case& c : cases) {
    // Both anchors treat CR and LF as breaks. In a\r\n\r\nb the LF at index 2 ends a line because
    // a CR follows it, and the CR at index 3 starts a line because an LF precedes it; both are
    // removed, leaving a\r\nb.
    RegexMatcher m("(?:^\r|\n$)", c.text);
    EXPECT_EQ(m.Replace(""), c.cleaned);
  }
}

TEST(RegexMatcher, SingleLineAnchorsAndDot) {
  RegexMatcher m("^b$", "a\nb\nc", {.multiLine = false});
  EXPECT_EQ(m.Count(), 0);
  RegexMatcher multi("^b$", "a\nb\nc");
  EXPECT_EQ(multi.Count(), 1);
  // Without multiLine, $ matches only at the very end of the text, not before a final newline.
  RegexMatcher endOnly("c$", "c\n", {.multiLine = false});
  EXPECT_EQ(endOnly.Count(), 0);
  // Dot matches neither CR nor LF, so only a-b counts.
  RegexMatcher dot("a.b", "a\rb a\nb a-b");
  EXPECT_EQ(dot.Count(), 1);
  RegexMatcher classes("[.^$]", "x.y^z$");
  EXPECT_EQ(classes.Count(), 3);
  // A ] placed first in a class is literal, so []a] matches both characters.
  RegexMatcher bracket("[]a]", "]a");
  EXPECT_EQ(bracket.Count(), 2);
}

TEST(RegexMatcher, EmptyMatchesAdvanceByOneCharacter) {
  // The empty match at each of the three positions steps past a whole character, here 中, rather
  // than a single byte.
  RegexMatcher m("x*", "中b");
  EXPECT_EQ(m.Count(), 3);
  EXPECT_EQ(m.Replace("-"), "-中-b-");
}

TEST(RegexMatcher, ReplacementReferences) {
  RegexMatcher m("(a)(b)?", "ac");
  // $2 names an unmatched group and gives empty, $& gives the whole match and $$ gives a dollar.
  // $3 names no group and a lone trailing $ has no reference, so both stay literal.
  EXPECT_EQ(m.Replace("[$2|$1|$&|$$|$3|$]"), "[|a|a|$|$3|$]c");
  RegexMatcher around("b", "abc");
  EXPECT_EQ(around.Replace("$`$'"), "aacc");
  RegexMatcher many("(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)(k)", "abcdefghijk");
  // Two digits are read as a group number when that group exists, so $11 is k; $12 falls back to
  // $1 followed by 2.
  EXPECT_EQ(many.Replace("$11$10$1"), "kja");
  EXPECT_EQ(many.Replace("$12"), "a2");
}

TEST(RegexMatcher, InvalidPatternGivesFalseZeroAndEmptyTexts) {
  RegexMatcher m;
  EXPECT_FALSE(m.Create("([unclosed", "text ([unclosed"));
  EXPECT_FALSE(m.IsValid());
  EXPECT_EQ(m.Count(), 0);
  EXPECT_EQ(m.MatchText(1), "");
  EXPECT_EQ(m.SubMatch(1, 1), "");
  EXPECT_EQ(m.SubMatchCount(), 0);
  EXPECT_EQ(m.Replace("x"), "");
}

TEST(RegexMatcher, OutOfRangeQueriesAreEmpty) {
  RegexMatcher m("(a)", "a");
  EXPECT_EQ(m.MatchText(0), "");
  EXPECT_EQ(m.MatchText(2), "");
  EXPECT_EQ(m.SubMatch(1, 2), "");
  EXPECT_TRUE(m.Create("z", "a"));
  EXPECT_EQ(m.Count(), 0);
  EXPECT_EQ(m.SubMatchCount(), 0);
  EXPECT_EQ(m.Replace("y"), "a");
}

TEST(RegexMatcher, InvalidUtf8TextStillMatches) {
  // A byte that is not valid UTF-8 passes through unchanged and does not stop matching.
  RegexMatcher m("b", "a\xff" "b");
  EXPECT_EQ(m.Count(), 1);
  EXPECT_EQ(m.Replace("c"), "a\xff" "c");
}

}  // namespace
}  // namespace velquo
