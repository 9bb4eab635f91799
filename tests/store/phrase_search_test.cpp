/*
 * Tests the path from a raw selection to published results. CleanKeyword trims the selection;
 * PhraseStore::SearchPhrases matches the keyword as a LIKE pattern anywhere in a phrase's title or
 * content, read from the file or from the copy KeepSearchCopy keeps; PhraseSearch runs the whole
 * path, storing a shared result set and then posting ShowMatches to the UI thread or raising an
 * error notice through the shell. The fake shell and UI thread record what would have been shown.
 */
#include "store/phrase_search.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <thread>

#include "platform/fake/fake_shell.h"
#include "platform/fake/fake_ui_thread.h"
#include "store/keyboard_search.h"
#include "store/phrase_store.h"
#include "store_fixture.h"

namespace velquo::testing {
namespace {

// The table fixes the rules: only plain spaces count as blanks, stray bytes that are not whole
// UTF-8 characters are dropped before trimming, a CR LF pair comes off each end, and inside the
// text a doubled CR LF becomes one.
TEST(CleanKeyword, Table) {
  struct Case {
    std::string raw;
    std::string cleaned;
  } cases[] = {
      {"word", "word"},
      {"   ", ""},
      {"  word  ", "word"},
      {"\r\nword\r\n", "word"},
      {"  \r\nword\r\n  ", "word"},
      {"\r\n\r\nword", "\nword"},  // only one CR LF is stripped; the stray CR goes next
      {"word\r\n\r\n", "word\r"},  // likewise at the end, leaving the CR
      {"\tword\t", "\tword\t"},    // tabs are not blanks
      {"\xe3\x80\x80word", "\xe3\x80\x80word"},  // nor full-width spaces
      {"\rword\n", "word"},
      {"one\r\ntwo", "one\r\ntwo"},
      {"one\r\n\r\ntwo", "one\r\ntwo"},
      {" \r\n ", ""},
      {"全\xe5\x85", "全"},  // bytes that are not whole UTF-8 characters are dropped
      {" \xa8word\xff ", "word"},
      {"\xed\xa0\x80", ""},  // an encoded surrogate is no character either
  };
  for (const Case& c : cases) EXPECT_EQ(CleanKeyword(c.raw), c.cleaned) << c.raw;
}

// Replaces the seeded library with six phrases in one category, numbered 1 to 6 by the import;
// phrase 4 is empty, 5 has a literal _ in its title and 6 a % in its content.
class SearchTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    ASSERT_TRUE(store().ImportLibrary(
        {
            {"c", "hello world", "hello again", ""},           // 1
            {"c", "报价", "don't worry, it's fine", ""},       // 2
            {"c", "全角", "ＡＢＣ全角字母", "[file=/f]\r\n"},  // 3
            {"c", "", "", ""},                                 // 4
            {"c", "a_b", "x", ""},                             // 5
            {"c", "axb", "100% 保证", ""},                     // 6
        },
        ImportMode::Replace));
  }

  std::vector<std::string> Titles(const MatchResultSet& set) { return TitlesOf(set.matches); }

  FakeShell shell_;
  FakeUiThread ui_;
};

// Each keyword is matched inside title or content: _ needs one character, so only the empty phrase
// 4 misses it while % takes all six; a_b also finds axb; a quote or %'or'% is matched as text,
// never as SQL.
TEST_F(SearchTest, LikeSemantics) {
  using V = std::vector<std::string>;
  struct Case {
    std::string keyword;
    V titles;
  } cases[] = {
      {"%", {"hello world", "报价", "全角", "", "a_b", "axb"}},
      {"_", {"hello world", "报价", "全角", "a_b", "axb"}},
      {"HELLO", {"hello world"}},  // ASCII case folded; listed once though both match
      {"don't", {"报价"}},         // a quote is plain text
      {"'", {"报价"}},
      {"ＡＢＣ", {"全角"}},
      {"ａｂｃ", {}},  // full-width letters are not folded
      {"abc", {}},
      {"a_b", {"a_b", "axb"}},  // "_" is a wildcard
      {"100%", {"axb"}},
      {"%'or'%", {}},
      {"角", {"全角"}},
      {"\xe5\x85", {}},  // half of 全 never matches inside it
      {"\xa8", {}},
  };
  // Straight from the file, then from the copy the desktop keeps: the same answers.
  for (bool kept : {false, true}) {
    if (kept) store().KeepSearchCopy();
    for (const Case& c : cases) {
      MatchResultSet set = store().SearchPhrases(c.keyword);
      EXPECT_EQ(set.keyword, c.keyword);
      EXPECT_EQ(Titles(set), c.titles) << c.keyword << (kept ? " (kept copy)" : "");
    }
    // With the phrase's id, which counts its use when it is delivered.
    MatchResultSet set = store().SearchPhrases("全角");
    ASSERT_EQ(set.Count(), 1);
    // Id 3 for the third imported row shows the replacing import numbered its rows from 1.
    EXPECT_EQ(set.matches[0], (MatchEntry{"全角", "ＡＢＣ全角字母", "[file=/f]\r\n", 3}));
  }
}

// Rows written by another connection: one with NULL title and NULL content matches nothing, not
// even %, so only two extra empty titles appear; a NULL title lists as empty, and the integer
// content 42 matches 4 as text.
TEST_F(SearchTest, NullTextsMatchNothingInEitherWay) {
  {
    RawDb other(DataFile());
    other.Exec("INSERT INTO huashu (title, content, class) VALUES (NULL, NULL, 1)");
    other.Exec("INSERT INTO huashu (title, content, class) VALUES ('', NULL, 1)");
    other.Exec("INSERT INTO huashu (title, content, class) VALUES (NULL, 42, 1)");
  }
  const std::vector<std::string> all = {"hello world", "报价", "全角", "", "a_b", "axb", "", ""};
  for (bool kept : {false, true}) {
    if (kept) store().KeepSearchCopy();
    EXPECT_EQ(Titles(store().SearchPhrases("%")), all) << kept;
    EXPECT_EQ(store().SearchPhrases("4").Count(), 1) << kept;
  }
}

// The kept copy must see writes through this store, writes through another connection and a
// replacing import alike.
TEST_F(SearchTest, TheKeptCopyFollowsEveryChangeToTheFile) {
  store().KeepSearchCopy();
  EXPECT_EQ(Titles(store().SearchPhrases("hello")), (std::vector<std::string>{"hello world"}));
  store().AddPhrase("hello 2", "", "", 1);  // through this store
  EXPECT_EQ(Titles(store().SearchPhrases("hello")),
            (std::vector<std::string>{"hello world", "hello 2"}));
  {
    RawDb other(DataFile());  // through another program
    other.Exec("UPDATE huashu SET title='bye', content='' WHERE title='hello world'");
  }
  EXPECT_EQ(Titles(store().SearchPhrases("hello")), (std::vector<std::string>{"hello 2"}));
  ASSERT_TRUE(store().ImportLibrary({{"c", "hello 3", "", ""}}, ImportMode::Replace));
  EXPECT_EQ(Titles(store().SearchPhrases("hello")), (std::vector<std::string>{"hello 3"}));
}

// A change to the class table counts too; the flag is cleared once read, so the second call gives
// false.
TEST_F(SearchTest, ChangesByAnotherProgramAreToldOnceAndOurOwnNever) {
  EXPECT_EQ(store().ChangedElsewhere(), false);
  store().AddPhrase("ours", "", "", 1);
  ASSERT_TRUE(store().ImportLibrary({{"c", "ours too", "", ""}}, ImportMode::Append));
  EXPECT_EQ(store().ChangedElsewhere(), false);
  {
    RawDb other(DataFile());
    other.Exec("INSERT INTO class (title) VALUES ('导入')");
  }
  EXPECT_EQ(store().ChangedElsewhere(), true);
  EXPECT_EQ(store().ChangedElsewhere(), false);
}

// The selection is cleaned to hello before searching; x matches by its content and follows hello
// world in table order.
TEST_F(SearchTest, MatchesInTableOrderAndPostsTheMessage) {
  store().AddPhrase("x", "hello there", "", 1);
  PhraseSearch search(store(), shell_, ui_);
  search.SearchForSelection(" \r\nhello\r\n ");
  auto results = search.Results();
  EXPECT_EQ(results->keyword, "hello");
  EXPECT_EQ(Titles(*results), (std::vector<std::string>{"hello world", "x"}));
  EXPECT_EQ(ui_.Messages(), (std::vector<MainMessage>{MainMessage::ShowMatches}));
  EXPECT_TRUE(shell_.Toasts().empty());
}

// With keyboard search's use counts, matches rank as its ties do: the most used first, then
// by title; phrases alike in both keep their table order.
TEST_F(SearchTest, MatchesRankByRecentUseThenTitle) {
  // A second phrase titled axb makes two phrases alike in title, so the map below is keyed by
  // content.
  ASSERT_TRUE(store().AddPhrase("axb", "second of the name", "", 1));
  std::map<std::string, int> ids;
  for (const Phrase& phrase : store().ExportPhrases()) ids[phrase.content] = phrase.id;
  KeyboardSearch counts(store(), [] { return std::int64_t{20000}; });
  ASSERT_TRUE(counts.Refresh(nullptr));
  // The supplier is called on each search, so uses recorded after construction change the next
  // ranking.
  PhraseSearch search(store(), shell_, ui_, [&] { return counts.Uses(); });
  const auto contents = [&] {
    search.SearchForSelection("%");
    std::vector<std::string> found;
    for (const MatchEntry& entry : search.Results()->matches) found.push_back(entry.content);
    return found;
  };

  // With no uses, titles order bytewise: empty, a_b (content x), both axb in table order, hello
  // world, 全角, 报价; _ sorts before x and 全 before 报.
  EXPECT_EQ(contents(),
            (std::vector<std::string>{"", "x", "100% 保证", "second of the name", "hello again",
                                      "ＡＢＣ全角字母", "don't worry, it's fine"}));
  counts.RecordUse(ids["second of the name"]);
  counts.RecordUse(ids["second of the name"]);
  counts.RecordUse(ids["don't worry, it's fine"]);
  // Two uses put the second axb first and one use puts 报价 next; the rest keep their earlier order.
  EXPECT_EQ(contents(),
            (std::vector<std::string>{"second of the name", "don't worry, it's fine", "", "x",
                                      "100% 保证", "hello again", "ＡＢＣ全角字母"}));
}

// A search without a match still publishes its empty set under the keyword, raises one error
// notice and posts no message.
TEST_F(SearchTest, NoMatchShowsOneErrorNotice) {
  PhraseSearch search(store(), shell_, ui_);
  search.SearchForSelection("没有的词");
  auto toasts = shell_.Toasts();
  ASSERT_EQ(toasts.size(), 1u);
  EXPECT_EQ(toasts[0].kind, "错误");
  EXPECT_EQ(toasts[0].text, "没有的词 没有匹配内容，建议添加相应短语或换个词");
  EXPECT_TRUE(ui_.Messages().empty());
  EXPECT_EQ(search.Results()->keyword, "没有的词");
  EXPECT_EQ(search.Results()->Count(), 0);
}

// Each of these cleans to empty, so the held set, the single message and the absence of notices
// all stay as they were.
TEST_F(SearchTest, BlankSelectionChangesNothing) {
  PhraseSearch search(store(), shell_, ui_);
  search.SearchForSelection("hello");
  auto before = search.Results();
  for (const char* blank : {"", "    ", "\r\n", " \r\n "}) search.SearchForSelection(blank);
  EXPECT_EQ(search.Results(), before);
  EXPECT_EQ(search.Results()->keyword, "hello");
  EXPECT_EQ(ui_.Messages().size(), 1u);
  EXPECT_TRUE(shell_.Toasts().empty());
}

TEST_F(SearchTest, ASelectionLongerThanAKeywordIsRefusedWithANotice) {
  PhraseSearch search(store(), shell_, ui_);
  search.SearchForSelection("hello");
  auto before = search.Results();
  // Characters are counted, not bytes: 1,000 Chinese characters are still a keyword.
  search.SearchForSelection(std::string(1001, 'h'));
  // A refusal keeps the previous set; the accepted 1000-character keyword then simply finds
  // nothing and raises the usual no-match notice, the keyword followed by kNoMatchText.
  EXPECT_EQ(search.Results(), before);
  auto toasts = shell_.Toasts();
  ASSERT_EQ(toasts.size(), 1u);
  EXPECT_EQ(toasts[0].kind, "错误");
  EXPECT_EQ(toasts[0].text, PhraseSearch::kTooLongText);

  std::string longest;
  for (int i = 0; i < 1000; ++i) longest += "报";
  search.SearchForSelection(longest);
  EXPECT_EQ(search.Results()->keyword, longest);
  EXPECT_EQ(shell_.Toasts().size(), 2u);  // searched: no match
  EXPECT_EQ(shell_.Toasts()[1].text, longest + std::string(PhraseSearch::kNoMatchText));
}

TEST_F(SearchTest, AReaderKeepsItsSnapshotWhileANewSearchRuns) {
  PhraseSearch search(store(), shell_, ui_);
  search.SearchForSelection("hello");
  // Results hands out the set itself; a later search publishes a new set and leaves the held one
  // untouched.
  auto held = search.Results();
  search.SearchForSelection("全角");
  EXPECT_EQ(held->keyword, "hello");
  EXPECT_EQ(held->Count(), 1);
  EXPECT_EQ(search.Results()->keyword, "全角");
}

// A worker searches while the UI thread writes: every published set is whole and the counts
// only grow as phrases are added.
TEST_F(SearchTest, WorkerSearchDuringWrites) {
  PhraseSearch search(store(), shell_, ui_);
  std::atomic<bool> done{false};
  std::atomic<int> searches{0};
  std::atomic<bool> consistent{true};
  std::thread worker([&] {
    int last = 0;
    while (!done) {
      search.SearchForSelection("needle");
      auto set = search.Results();
      // An empty set is not counted as shrinking; a nonzero count below an earlier one, or any
      // foreign content, marks a set that was not whole.
      if (set->Count() > 0 && set->Count() < last) consistent = false;
      for (const MatchEntry& entry : set->matches) {
        if (entry.content != "a needle in the hay") consistent = false;
      }
      last = std::max(last, set->Count());
      ++searches;
    }
  });
  // The main thread adds phrases, and at i of 0, 25, 50 and 75 also a category, while the worker
  // keeps searching.
  for (int i = 0; i < 100; ++i) {
    store().AddPhrase("p" + std::to_string(i), "a needle in the hay", "", 1);
    if (i % 25 == 0) store().AddCategory("c" + std::to_string(i));
  }
  while (searches < 5) std::this_thread::yield();
  done = true;
  worker.join();
  EXPECT_TRUE(consistent);
  search.SearchForSelection("needle");
  EXPECT_EQ(search.Results()->Count(), 100);
}

}  // namespace
}  // namespace velquo::testing
