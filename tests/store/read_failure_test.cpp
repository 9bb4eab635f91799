// Reads that fail part-way (a damaged page, a missing column, another program holding the
// file) are failures, never fewer rows.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/fake/fake_shell.h"
#include "platform/fake/fake_ui_thread.h"
#include "store/phrase_search.h"
#include "store/phrase_store.h"
#include "store_fixture.h"

namespace velquo::testing {
namespace {

constexpr auto npos = std::string::npos;

class ReadFailureTest : public StoreTest {
 protected:
  // Category 1 gets enough long phrases to span many pages; a page in the middle of the
  // phrase table is then damaged and the store restarted on the file. The seed phrases of
  // category 2 lie before it.
  void DamagePhrases() {
    // 300 rows of about 600 bytes each spread over many pages; they join category 1 by its title.
    std::vector<ImportRow> rows;
    for (int i = 0; i < 300; ++i) {
      rows.push_back({"话术示例", "标题" + std::to_string(i), std::string(600, 'x') + "亲", ""});
    }
    ASSERT_TRUE(store().ImportLibrary(rows, ImportMode::Append));
    // holder_ is released before the file's bytes are altered, and Restart then opens the damaged
    // file afresh.
    holder_.reset();
    DamageTablePage(DataFile(), "huashu");
    Restart();
  }
};

TEST_F(ReadFailureTest, EveryReaderOfADamagedTableFailsInsteadOfGivingFewerRows) {
  DamagePhrases();
  std::string error;
  // A failed load reports SQLite's malformed error and leaves no partial list loaded.
  EXPECT_FALSE(store().LoadPhrases(1, &error));
  EXPECT_NE(error.find("malformed"), npos) << error;
  EXPECT_TRUE(store().Phrases().empty());

  error.clear();
  EXPECT_TRUE(store().ExportPhrases(&error).empty());
  EXPECT_NE(error.find("malformed"), npos) << error;

  for (bool kept : {false, true}) {
    // Search fails the same way whether it reads the file or the kept copy.
    if (kept) store().KeepSearchCopy();
    const MatchResultSet set = store().SearchPhrases("亲");
    EXPECT_TRUE(set.matches.empty());
    EXPECT_NE(set.error.find("malformed"), npos) << set.error;
  }

  const PhraseUseStats stats = store().UseStats(0, 20);
  EXPECT_TRUE(stats.top.empty());
  EXPECT_TRUE(stats.unused.empty());
  EXPECT_NE(stats.error.find("malformed"), npos) << stats.error;

  // What lies on sound pages still reads.
  error.clear();
  // Category 2's seed rows lie on pages before the damage, so its 8 phrases still load.
  EXPECT_TRUE(store().LoadPhrases(2, &error)) << error;
  EXPECT_EQ(store().Phrases().size(), 8u);
}

TEST_F(ReadFailureTest, FailedLoadsAndSearchesAreShownAsErrorNotices) {
  DamagePhrases();
  FakeShell shell;
  FakeUiThread ui;
  // From here failures also become error notices in the shell; the sound load of category 2 raises
  // none.
  store().ReportFailuresTo(&shell);
  store().LoadPhrases(2);
  EXPECT_TRUE(shell.Toasts().empty());

  store().LoadPhrases(1);
  ASSERT_EQ(shell.Toasts().size(), 1u);
  EXPECT_EQ(shell.Toasts()[0].kind, notice::kError);
  // rfind at position 0 checks that the text starts with the prefix, with SQLite's message
  // following it.
  EXPECT_EQ(
      shell.Toasts()[0].text.rfind("数据读取失败：错误信息：database disk image is malformed", 0),
      0u)
      << shell.Toasts()[0].text;

  PhraseSearch search(store(), shell, ui);
  search.SearchForSelection("亲");
  EXPECT_EQ(shell.Toasts().back().text.rfind("搜索失败：错误信息：", 0), 0u)
      << shell.Toasts().back().text;
  // A failed search posts no ShowMatches.
  EXPECT_TRUE(ui.Messages().empty());
}

// The tables lack the class and content columns; each reader names the missing column instead of
// returning no rows, and only the error tells PhraseCount's 0 apart from an empty category.
TEST(ReadFailure, ATableWithoutAColumnTheQueriesNameFails) {
  TempDir dir;
  {
    RawDb db(dir.path() / "data");
    db.Exec("CREATE TABLE class (id INTEGER PRIMARY KEY, title TEXT)");
    db.Exec("CREATE TABLE huashu (id INTEGER PRIMARY KEY, title TEXT, file TEXT)");
    db.Exec("INSERT INTO class (title) VALUES ('a')");
    db.Exec("INSERT INTO huashu (title) VALUES ('b')");
  }
  PhraseStore store;
  ASSERT_TRUE(store.StartUp(dir.path()));
  std::string error;
  EXPECT_FALSE(store.LoadPhrases(1, &error));
  EXPECT_NE(error.find("no such column: class"), npos) << error;
  error.clear();
  EXPECT_EQ(store.PhraseCount(1, &error), 0);
  EXPECT_NE(error.find("no such column"), npos) << error;
  EXPECT_NE(store.SearchPhrases("b").error.find("no such column: content"), npos);
  error.clear();
  store.ExportPhrases(&error);
  EXPECT_NE(error.find("no such column: class"), npos) << error;
}

TEST(ReadFailure, AFileHeldByAnotherProgramIsWaitedForABoundedTime) {
  TempDir dir;
  {
    PhraseStore first;
    ASSERT_TRUE(first.StartUp(dir.path()));
  }
  RawDb other(dir.path() / "data");
  // Another connection holds the file exclusively for 300 ms; StartUp must wait and then read the
  // two seed categories.
  other.Exec("BEGIN EXCLUSIVE");
  std::thread release([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    other.Exec("COMMIT");
  });
  PhraseStore store;
  EXPECT_TRUE(store.StartUp(dir.path())) << store.StartUpError();
  EXPECT_EQ(store.Categories().size(), 2u);
  release.join();
}

}  // namespace
}  // namespace velquo::testing
