#include "common/text.h"

#include <gtest/gtest.h>

#include <random>

namespace velquo {
namespace {

TEST(Gb18030Length, CountsBytesOfTheChineseEncoding) {
  struct Case {
    std::string text;
    std::size_t bytes;
  } cases[] = {
      {"", 0},
      {"abc 123", 7},
      {"微笑", 4},  // GBK characters take two bytes
      {"a[微笑]b", 8},
      {"€", 2},     // outside GB2312 but inside GB18030's two-byte area
      {"😀", 4},     // emoji: four-byte GB18030 sequence
      {"ＡＢ", 4},  // full-width letters
      {"\xff"
       "a",
       2},                // a stray byte counts one
      {"中\xe4\xb8", 4},  // a truncated character at the end counts its bytes
  };
  for (const Case& c : cases) EXPECT_EQ(Gb18030Length(c.text), c.bytes) << c.text;
}

TEST(Gb18030Length, LongTextCrossesTheConversionBuffer) {
  std::string text;
  for (int i = 0; i < 2000; ++i) text += "话术";
  EXPECT_EQ(Gb18030Length(text), 8000u);
}

TEST(FindNoCase, FoldsOnlyAsciiLetters) {
  EXPECT_EQ(FindNoCase("Hello World", "WORLD"), 6u);
  EXPECT_EQ(FindNoCase("Hello World", "o", 5), 7u);
  EXPECT_EQ(FindNoCase("abc", "abcd"), std::string_view::npos);
  EXPECT_EQ(FindNoCase("abc", "", 2), 2u);
  EXPECT_EQ(FindNoCase("abc", "a", 4), std::string_view::npos);
  EXPECT_EQ(FindNoCase("ａｂｃ", "ＡＢＣ"), std::string_view::npos);  // full-width not folded
  EXPECT_EQ(FindNoCase("[FILE=x]", "[file="), 0u);
  EXPECT_EQ(FindNoCase("xVaVIPvip", "vip"), 3u);  // candidates of both cases, in order
  EXPECT_EQ(FindNoCase("xVaVIPvip", "vip", 4), 6u);
}

TEST(FindNoCase, NeedlesThatKeepHalfMatchingAreFoundAsByANaiveSearch) {
  // Texts of few letters make every start a candidate that fails late, which moves the search
  // to its linear form; the answers stay those of a plain search of the folded bytes.
  const auto fold = [](std::string s) {
    for (char& c : s) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    return s;
  };
  std::mt19937 random(5);
  const auto make = [&](std::size_t length, std::string_view letters) {
    std::string s;
    for (std::size_t i = 0; i < length; ++i) s += letters[random() % letters.size()];
    return s;
  };
  for (int i = 0; i < 400; ++i) {
    const std::string text = make(500 + random() % 3000, i % 2 ? "aaaaaaaAb" : "abAB");
    const std::string what = make(1 + random() % 300, i % 2 ? "aaaaaaaaaaAb" : "abAB");
    const std::size_t from = random() % 40;
    ASSERT_EQ(FindNoCase(text, what, from), fold(text).find(fold(what), from))
        << what << " in " << text;
  }
  const std::string as(2000, 'a');
  EXPECT_EQ(FindNoCase(as + "B", std::string(300, 'A') + "b"), 1700u);
  EXPECT_EQ(FindNoCase(as, std::string(300, 'A') + "b"), std::string_view::npos);
}

TEST(ReplaceNoCase, AllAndFirst) {
  EXPECT_EQ(ReplaceAllNoCase("aXbxc", "x", "--"), "a--b--c");
  EXPECT_EQ(ReplaceAllNoCase("aaaa", "aa", "a"), "aa");  // non-overlapping, left to right
  EXPECT_EQ(ReplaceAllNoCase("abc", "", "z"), "abc");
  EXPECT_EQ(ReplaceAllNoCase("微笑微笑", "笑", "哭"), "微哭微哭");
  EXPECT_EQ(ReplaceFirstNoCase("aXbxc", "x", "-"), "a-bxc");
  EXPECT_EQ(ReplaceFirstNoCase("abc", "z", "-"), "abc");
}

TEST(EqualsNoCase, Cases) {
  EXPECT_TRUE(EqualsNoCase("WeChat.EXE", "wechat.exe"));
  EXPECT_FALSE(EqualsNoCase("ab", "abc"));
  EXPECT_FALSE(EqualsNoCase("Ａ", "ａ"));
  EXPECT_TRUE(StartsWithNoCase("[FILE=a]", "[file="));
  EXPECT_FALSE(StartsWithNoCase("[fil", "[file="));
}

TEST(Split, EmptyPiecesAndTheTrailingOne) {
  using V = std::vector<std::string>;
  EXPECT_EQ(Split("", "&&"), V{});
  EXPECT_EQ(Split("a", "&&"), V{"a"});
  EXPECT_EQ(Split("a&&", "&&"), V{"a"});
  EXPECT_EQ(Split("&&a&&&&b", "&&"), (V{"", "a", "", "b"}));
  EXPECT_EQ(Split("A&&&B&&&&&&D&&&", "&&&"), (V{"A", "B", "", "D"}));
  EXPECT_EQ(Split("one\r\ntwo\r\n", "\r\n"), (V{"one", "two"}));
  EXPECT_EQ(Split("x\r\ny&&\r\nz", "&&\r\n"), (V{"x\r\ny", "z"}));
  EXPECT_EQ(Split("abc", ""), V{"abc"});
  EXPECT_EQ(SplitSkipEmpty("Ctrl键 +  + A + ", " + "), (V{"Ctrl键", "A"}));
  EXPECT_EQ(SplitSkipEmpty("\r\n\r\na\r\n", "\r\n"), V{"a"});
}

TEST(TrimSpaces, OnlyAsciiSpace) {
  EXPECT_EQ(TrimSpaces("  a b  "), "a b");
  EXPECT_EQ(TrimSpaces("    "), "");
  EXPECT_EQ(TrimSpaces("\ta\t"), "\ta\t");
  EXPECT_EQ(TrimSpaces("\xe3\x80\x80"
                       "a "),
            "\xe3\x80\x80"
            "a");  // full-width space stays
}

}  // namespace
}  // namespace velquo
