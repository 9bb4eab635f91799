// What the use statistics list: the most used phrases of some days and the phrases not used.
#include <gtest/gtest.h>

#include <map>

#include "store/phrase_store.h"
#include "store_fixture.h"
#include "support/recorded_uses.h"

namespace velquo::testing {
namespace {

// A day number in the units RecordUse takes; UseStats counts uses from kFirstDay on.
constexpr std::int64_t kToday = 20000;
constexpr std::int64_t kFirstDay = kToday - 29;  // thirty days, today included

// Replaces the seed library with five phrases in two categories and records uses around the first
// counted day.
class UseStatsTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    ASSERT_TRUE(store().ImportLibrary({{"售后", "退款", "a", ""},
                                       {"售后", "换货", "b", ""},
                                       {"售前", "报价", "c", ""},
                                       {"售前", "包邮", "d", ""},
                                       {"售前", "发货", "e", ""}},
                                      ImportMode::Replace));
    // Import assigns the ids, so they are looked up by title afterwards; every title here is
    // distinct.
    for (const Phrase& phrase : store().ExportPhrases()) ids_[phrase.title] = phrase.id;
    // Inside the window: 退款 3, 报价 2 + 1 = 3, 包邮 1; 换货 has 5 uses, all on the day before, and 发货
    // has none.
    ASSERT_TRUE(RecordUses(store(), {
                                        {ids_["退款"], kToday, 3},
                                        {ids_["报价"], kToday, 2},
                                        {ids_["报价"], kFirstDay, 1},      // the first counted day
                                        {ids_["换货"], kFirstDay - 1, 5},  // not counted
                                        {ids_["包邮"], kToday - 10, 1},
                                    }));
  }

  std::map<std::string, int> ids_;
};

// 报价 and 退款 tie at 3 uses; top cuts the ranked list, so 2 keeps both and 1 keeps only 报价.
TEST_F(UseStatsTest, ListsTheMostUsedFirstAndEveryUnusedPhraseByCategory) {
  using V = std::vector<std::string>;
  struct Case {
    std::size_t top;
    V most;
  } cases[] = {
      {20, {"报价", "退款", "包邮"}},  // equal uses go by title
      {2, {"报价", "退款"}},
      {1, {"报价"}},
  };
  for (const Case& c : cases) {
    const PhraseUseStats stats = store().UseStats(kFirstDay, c.top);
    EXPECT_EQ(stats.error, "");
    EXPECT_EQ(TitlesOf(stats.top), c.most) << c.top;
    // A phrase left out of the top is still used: never listed as unused.
    EXPECT_EQ(TitlesOf(stats.unused), (V{"换货", "发货"})) << c.top;
  }
  const PhraseUseStats stats = store().UseStats(kFirstDay, 20);
  // Each entry carries the id, title, category and count inside the window, here 2 + 1 = 3.
  EXPECT_EQ(stats.top[0], (PhraseUses{ids_["报价"], "报价", "售前", 3}));
  EXPECT_EQ(stats.unused[0], (PhraseUses{ids_["换货"], "换货", "售后", 0}));
}

TEST_F(UseStatsTest, UsesOfADeletedPhraseAreNotListed) {
  // Deleting 报价 removes its three uses from the top list; the unused list still holds 换货 and 发货.
  ASSERT_TRUE(store().DeletePhrase(ids_["报价"]));
  const PhraseUseStats stats = store().UseStats(kFirstDay, 20);
  EXPECT_EQ(TitlesOf(stats.top), (std::vector<std::string>{"退款", "包邮"}));
  EXPECT_EQ(stats.unused.size(), 2u);
}

TEST_F(UseStatsTest, ALibraryThatNeverCountedAUseHasEveryPhraseUnused) {
  // The fixture's store is closed before the use table is dropped, and the library is then opened
  // with OpenMode::Read; the missing table must count as no uses and give no error.
  holder_.reset();
  RawDb(DataFile()).Exec("DROP TABLE phrase_use");
  PhraseStore reader;
  ASSERT_TRUE(reader.Open(dir_.path(), OpenMode::Read));
  const PhraseUseStats stats = reader.UseStats(kFirstDay, 20);
  EXPECT_EQ(stats.error, "");
  EXPECT_TRUE(stats.top.empty());
  EXPECT_EQ(TitlesOf(stats.unused),
            (std::vector<std::string>{"换货", "退款", "包邮", "发货", "报价"}));
}

}  // namespace
}  // namespace velquo::testing
