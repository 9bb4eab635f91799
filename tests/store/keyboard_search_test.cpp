/*
 * Exercises KeyboardSearch on the store fixture: use counts that survive a restart and cover a
 * thirty-day window, an index rebuilt only when the phrases change, and settings that persist.
 * Each search gets a clock lambda reading today_, so a test moves time by changing that field
 * between calls.
 */
#include "store/keyboard_search.h"

#include <gtest/gtest.h>

#include "store_fixture.h"

namespace velquo::testing {
namespace {

class KeyboardSearchTest : public StoreTest {
 protected:
  // A day number; the lambda reads it on every call, so changing it moves the day of later
  // RecordUse calls on a search already made.
  std::int64_t today_ = 20000;
  KeyboardSearch Search() {
    return KeyboardSearch(store(), [this] { return today_; });
  }
  int IdOf(const KeyboardIndex& index, std::string_view title) {
    for (const Phrase& p : index.Phrases()) {
      if (p.title == title) return p.id;
    }
    return 0;
  }
};

// Trace: uses land on days 19970, 19971 and twice on 20000; seen from day 20000 the window keeps
// 19971 to 20000, so 3 are counted.
TEST_F(KeyboardSearchTest, CountsUsesOfTheLastThirtyDaysAcrossRestarts) {
  ASSERT_TRUE(store().AddPhrase("快递", "已发出", "", 1));
  KeyboardSearch search = Search();
  ASSERT_TRUE(search.Refresh(nullptr));
  const int id = IdOf(*search.Index(), "快递");
  ASSERT_GT(id, 0);
  today_ -= 30;
  search.RecordUse(id);  // 30 days ago: no longer counted
  today_ += 1;
  search.RecordUse(id);
  today_ += 29;
  search.RecordUse(id);
  search.RecordUse(id);
  Restart();
  KeyboardSearch again = Search();
  ASSERT_TRUE(again.Refresh(nullptr));
  EXPECT_EQ(again.Uses()->at(id), 3);
}

// Index is compared by identity: a recorded use keeps the same index, while a title changed
// through a separate connection must yield a new one.
TEST_F(KeyboardSearchTest, RebuildsOnlyAfterThePhrasesChangedEvenByAnotherProgram) {
  KeyboardSearch search = Search();
  ASSERT_TRUE(search.Refresh(nullptr));
  const auto first = search.Index();
  search.RecordUse(first->Phrases().front().id);
  ASSERT_TRUE(search.Refresh(nullptr));
  EXPECT_EQ(search.Index(), first);  // a use is no change of the phrases
  RawDb(DataFile()).Exec("UPDATE huashu SET title='顺丰快递' WHERE id=(SELECT min(id) FROM huashu)");
  ASSERT_TRUE(search.Refresh(nullptr));
  EXPECT_NE(search.Index(), first);
  EXPECT_GT(IdOf(*search.Index(), "顺丰快递"), 0);
}

// Setting is empty before any write; the later write replaces the earlier one and survives
// Restart.
TEST_F(KeyboardSearchTest, SettingsOutliveTheRun) {
  EXPECT_FALSE(store().Setting("hotkey"));
  ASSERT_TRUE(store().SetSetting("hotkey", "Ctrl键 + Alt键 + 空格键"));
  ASSERT_TRUE(store().SetSetting("hotkey", "Ctrl键 + 空格键"));
  Restart();
  EXPECT_EQ(store().Setting("hotkey"), "Ctrl键 + 空格键");
}

}  // namespace
}  // namespace velquo::testing
