#include "store/keyboard_index.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "common/han_chars.h"

namespace velquo::testing {
namespace {

std::vector<std::string> Titles(const KeyboardIndex& index, std::vector<KeyboardIndex::Hit> hits,
                                const UseCounts& uses = {}) {
  index.Rank(hits, uses, 100);
  std::vector<std::string> titles;
  for (const KeyboardIndex::Hit& hit : hits) titles.push_back(index.Phrases()[hit.phrase].title);
  return titles;
}

TEST(HanChars, ReadingsAndSimplifiedFormsComeFromUnihan) {
  const auto spelled = [](char32_t c) {
    std::vector<std::string> out;
    for (std::uint16_t id : han::ReadingsOf(c)) out.emplace_back(han::Syllable(id));
    return out;
  };
  EXPECT_EQ(spelled(U'快'), std::vector<std::string>{"kuai"});
  EXPECT_EQ(spelled(U'行').front(), "xing");  // the common reading first
  const auto has = [&](char32_t c, const std::string& syllable) {
    const std::vector<std::string> all = spelled(c);
    return std::find(all.begin(), all.end(), syllable) != all.end();
  };
  EXPECT_TRUE(has(U'行', "hang"));
  EXPECT_TRUE(has(U'绿', "lv"));
  EXPECT_TRUE(spelled(U'a').empty());
  EXPECT_EQ(han::Simplified(U'遞'), U'递');
  EXPECT_EQ(han::Simplified(U'递'), U'递');
  EXPECT_EQ(han::FoldForSearch("快遞ABC\xff單"), "快递abc单");
}

class KeyboardIndexTest : public ::testing::Test {
 protected:
  KeyboardIndex index_{{
      {1, "快递查询", "您好，您的快递已发出", "", 1},
      {2, "物流", "快遞單號請查收", "", 1},
      {3, "银行卡", "请提供您的银行卡号", "", 1},
      {4, "步行", "步行约十分钟", "", 1},
      {5, "Hello", "hello world, 100% sure", "", 1},
      {6, "运费", "本店不包邮，快递费另付", "", 2},
      {7, "长度", "尺码偏长", "", 2},
  }};
};

TEST_F(KeyboardIndexTest, MatchesByWordPinyinAndEitherForm) {
  struct Case {
    std::string query;
    std::vector<std::string> titles;  // best first
  } cases[] = {
      // initials and full pinyin: keyword pinyin before text pinyin
      {"kd", {"快递查询", "物流", "运费"}},
      {"kuaidi", {"快递查询", "物流", "运费"}},
      {"kuaid", {"快递查询", "物流", "运费"}},
      {"KD", {"快递查询", "物流", "运费"}},
      // polyphones: any reading
      {"yh", {"银行卡"}},
      {"yinhang", {"银行卡"}},
      {"bx", {"步行"}},
      {"zd", {"长度"}},
      {"cd", {"长度"}},
      {"zhd", {"长度"}},
      // traditional finds simplified and the other way round
      {"快遞", {"快递查询", "物流", "运费"}},
      {"单号", {"物流"}},
      // keyword starts > keyword contains > text contains
      {"查询", {"快递查询"}},
      {"快递", {"快递查询", "物流", "运费"}},
      {"行", {"步行", "银行卡"}},
      {"hello", {"Hello"}},
      {"WORLD", {"Hello"}},
      {"100%", {"Hello"}},  // no wildcards
      // every word must match
      {"快递 单号", {"物流"}},
      {"kd  yunfei", {"运费"}},
      {"kd yf", {"快递查询", "运费"}},  // 已发 in the first one
      {"kd xyz", {}},
      {"不存在", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Titles(index_, index_.Match(c.query)), c.titles) << c.query;
  }
}

TEST_F(KeyboardIndexTest, EmptyHugeAndBrokenQueries) {
  EXPECT_EQ(index_.Match("").size(), 7u);   // nothing typed: every phrase
  EXPECT_EQ(index_.Match("   ").size(), 7u);
  EXPECT_TRUE(index_.Match(std::string(10000, 'k')).empty());
  EXPECT_EQ(Titles(index_, index_.Match("快\xff\xfe递")), Titles(index_, index_.Match("快递")));
}

TEST_F(KeyboardIndexTest, TiesGoToTheMostUsedThenByKeywords) {
  // Same tier (text pinyin / keyword pinyin) for both; uses decide before titles.
  EXPECT_EQ(Titles(index_, index_.Match("kd"), {{6, 5}}),
            (std::vector<std::string>{"快递查询", "运费", "物流"}));
  EXPECT_EQ(Titles(index_, index_.Match("kd"), {{2, 1}, {6, 1}}),
            (std::vector<std::string>{"快递查询", "物流", "运费"}));
  // Uses never lift a phrase above a better tier.
  EXPECT_EQ(Titles(index_, index_.Match("kd"), {{6, 99}}).front(), "快递查询");
}

TEST_F(KeyboardIndexTest, NarrowingGivesTheSameHitsAsAFullSearch) {
  for (std::string_view query : {"k", "kd", "kd ", "kd w"}) {
    const auto full = index_.Match(query);
    const auto first = index_.Match(query.substr(0, 1));
    const auto narrowed = index_.Match(query, &first);
    EXPECT_EQ(Titles(index_, narrowed), Titles(index_, full)) << query;
  }
}

// Two letters found in a text's readings are answered without reading it again: they must be
// exactly the words its readings spell.
TEST(KeyboardIndex, TwoLetterWordsMatchATextExactlyWhereItsReadingsSpellThem) {
  const KeyboardIndex index({
      {1, "#1", "饿了吗", "", 1},  // a one-letter reading first
      {2, "#2", "中国", "", 1},    // zh
      {3, "#3", "快递费", "", 1},
      {4, "#4", "银行", "", 1},                          // hang or xing
      {5, "#5", std::string(300, 'x') + "快递", "", 1},  // beyond the characters read
  });
  struct Case {
    std::string query;
    std::vector<std::string> titles;
  } cases[] = {
      {"el", {"#1"}},    {"le", {"#1"}},  {"zh", {"#2"}}, {"zg", {"#2"}},
      {"hg", {}},        {"df", {"#3"}},  {"kf", {}},     {"dk", {}},
      {"yx", {"#4"}},    {"yh", {"#4"}},  {"hx", {}},     {"kd", {"#3"}},
      {"kuaid", {"#3"}}, {"kdf", {"#3"}}, {"kdx", {}},    {"zhg", {"#2"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Titles(index, index.Match(c.query)), c.titles) << c.query;
  }
}

TEST(KeyboardIndex, RankKeepsAtMostTheLimit) {
  std::vector<Phrase> phrases;
  for (int i = 0; i < 50; ++i) phrases.push_back({i + 1, "快递" + std::to_string(i), "", "", 1});
  KeyboardIndex index(std::move(phrases));
  auto hits = index.Match("kd");
  EXPECT_EQ(hits.size(), 50u);
  index.Rank(hits, {}, 10);
  ASSERT_EQ(hits.size(), 10u);
  EXPECT_EQ(index.Phrases()[hits[0].phrase].title, "快递0");
}

}  // namespace
}  // namespace velquo::testing
