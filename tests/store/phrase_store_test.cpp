/*
 * Tests PhraseStore on the fixture's seeded file, which as these tests read it holds categories 1
 * and 2 with 9 and 8 phrases, 17 in all. The store keeps one category's phrases loaded
 * (PhrasesClassId and Phrases); some calls switch that list, others leave it to LoadPhrases. Most
 * checks read the file back through a separate RawDb connection, so what is asserted is what was
 * stored.
 */
#include "store/phrase_store.h"

#include <gtest/gtest.h>

#include "store_fixture.h"

namespace velquo::testing {
namespace {

using PhraseStoreTest = StoreTest;

TEST_F(PhraseStoreTest, QuotesAndSqlTextInEveryStoredTextRoundTrip) {
  const std::vector<std::string> texts = {"O'Brien", "'); DROP TABLE huashu; --",
                                          "\"double\" and ''two''", "%_\\", "中文'引号'"};
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    // Each text serves as every stored field; Phrases holds one row per pass because each pass
    // loads its new, empty category before adding to it.
    int classId = store().AddCategory(text);
    ASSERT_GT(classId, 0);
    EXPECT_EQ(store().Categories().back(), (Category{classId, text}));
    store().AddPhrase(text, text + "\r\n", "[file=/home/" + text + "]\r\n", classId);
    ASSERT_EQ(store().Phrases().size(), 1u);
    Phrase phrase = store().Phrases()[0];
    EXPECT_EQ(phrase.title, text);
    EXPECT_EQ(phrase.content, text + "\r\n");
    EXPECT_EQ(phrase.file, "[file=/home/" + text + "]\r\n");
    store().RenameCategory(classId, text + text);
    EXPECT_EQ(store().CategoryTitle(classId), text + text);
    // Finding the doubled title under the same id shows the rename was stored.
    EXPECT_EQ(store().FindOrAddCategory(text + text), classId);

    int appId = store().AddTargetApp(text, "/opt/" + text, text);
    store().SetTargetAppCmd(appId, "Ctrl键 + " + text);
    // The two trailing fields stay empty until set.
    EXPECT_EQ(store().TargetApps().back(),
              (TargetApp{appId, text, "/opt/" + text, "Ctrl键 + " + text, "", ""}));
  }
  RawDb db(DataFile());
  // The library's three tables, keyboard search's three and the team library's four, nothing
  // a text created.
  EXPECT_EQ(db.Value("select count(*) from sqlite_master where type='table'"), "10");
}

TEST_F(PhraseStoreTest, AddCategoryLoadsItsEmptyListAndRenameAcceptsEmptyTitle) {
  int id = store().AddCategory("新分类");
  // The seed's categories are 1 and 2, so the first new one is 3, and adding it makes it the
  // loaded category.
  EXPECT_EQ(id, 3);
  EXPECT_EQ(store().PhrasesClassId(), 3);
  EXPECT_TRUE(store().Phrases().empty());
  store().RenameCategory(id, "");
  EXPECT_EQ(store().Categories().back(), (Category{3, ""}));
}

TEST_F(PhraseStoreTest, DeleteCategoryRemovesExactlyItsPhrasesAndCompacts) {
  // 200 phrases of 4000 bytes come to about 800 KB; ending below a quarter of the old size shows
  // the file was compacted, not only emptied.
  const std::string big(4000, 'x');
  int id = store().AddCategory("大");
  ASSERT_TRUE(store().ImportPhrases(std::vector<Phrase>(200, Phrase{0, "t", big, "", id})));
  store().AddPhrase("orphan", "无分类", "", 99);
  const auto sizeBefore = std::filesystem::file_size(DataFile());

  // The second argument is the category to load afterwards, here 2 with its 8 phrases.
  store().DeleteCategory(id, 2);

  EXPECT_LT(std::filesystem::file_size(DataFile()), sizeBefore / 4);
  EXPECT_EQ(store().Categories(), (std::vector<Category>{{1, "话术示例"}, {2, "使用教程"}}));
  EXPECT_EQ(store().PhrasesClassId(), 2);
  EXPECT_EQ(store().Phrases().size(), 8u);
  RawDb db(DataFile());
  EXPECT_EQ(db.Value("select count(*) from huashu"), "18");  // 17 seed rows and the orphan
  // The orphan in class 99 survives: only the deleted category's rows go.
  EXPECT_EQ(db.Value("select count(*) from huashu where class=99"), "1");
}

TEST_F(PhraseStoreTest, UpdatePhraseMovesItAndStoresTheCategoryAsInteger) {
  // Phrase 1 moves to category 2 while category 1 stays loaded, now with 8.
  store().UpdatePhrase(1, "新标题", "新内容", "[file=/a]\r\n", 2, 1);
  EXPECT_EQ(store().PhrasesClassId(), 1);
  EXPECT_EQ(store().Phrases().size(), 8u);
  store().LoadPhrases(2);
  EXPECT_EQ(store().Phrases().front(), (Phrase{1, "新标题", "新内容", "[file=/a]\r\n", 2}));
  RawDb db(DataFile());
  EXPECT_EQ(db.Value("select typeof(class) from huashu where id=1"), "integer");
}

TEST_F(PhraseStoreTest, DeletePhraseLeavesTheCacheToTheCaller) {
  // The loaded list still counts 9 until LoadPhrases reads category 1 again.
  store().DeletePhrase(1);
  EXPECT_EQ(store().Phrases().size(), 9u);
  store().LoadPhrases(1);
  EXPECT_EQ(store().Phrases().size(), 8u);
  EXPECT_EQ(store().Phrases().front().id, 2);
}

TEST_F(PhraseStoreTest, ARestoredPhraseComesBackAsItWasUnderItsIdWhileThatIsFree) {
  store().LoadPhrases(1);
  // Restored while its id is free, the phrase returns to the same place in the list.
  const Phrase deleted = store().Phrases().at(2);
  store().DeletePhrase(deleted.id);
  ASSERT_TRUE(store().RestorePhrase(deleted));
  store().LoadPhrases(1);
  EXPECT_EQ(store().Phrases().at(2), deleted);

  // The highest id, deleted, is taken again by a newer phrase: the old one gets a new id.
  store().AddPhrase("最后", "正文", "[file=/srv/a.pdf]\r\n", 2);
  const Phrase last = store().Phrases().back();
  store().DeletePhrase(last.id);
  // The test expects the restore to give the old phrase a larger, fresh id here; category 2 then
  // holds 8 + 1 + 1 = 10.
  store().AddPhrase("抢占", "", "", 2);
  ASSERT_TRUE(store().RestorePhrase(last));
  store().LoadPhrases(2);
  ASSERT_EQ(store().Phrases().size(), 10u);
  Phrase restored = store().Phrases().back();
  EXPECT_GT(restored.id, last.id);
  restored.id = last.id;
  EXPECT_EQ(restored, last);
}

TEST_F(PhraseStoreTest, TargetApps) {
  int wx = store().AddTargetApp("WeChat.exe", "/opt/wechat/WeChat.exe", "未设置");
  int qq = store().AddTargetApp("QQ.exe", "/opt/qq/QQ.exe", "未设置");
  EXPECT_EQ(qq, wx + 1);
  RawDb db(DataFile());
  // follow reads NULL until set; SetTargetAppFollow then stores the words true and false.
  EXPECT_EQ(db.Value("select typeof(follow) from applist where id=1"), "null");
  store().SetTargetAppCmd(wx, "回车键");
  store().SetTargetAppFollow(wx, true);
  store().SetTargetAppFollow(qq, false);
  EXPECT_EQ(store().TargetApps(),
            (std::vector<TargetApp>{{wx, "WeChat.exe", "/opt/wechat/WeChat.exe", "回车键", "true", ""},
                                    {qq, "QQ.exe", "/opt/qq/QQ.exe", "未设置", "false", ""}}));
  store().DeleteTargetApp(wx);
  ASSERT_EQ(store().TargetApps().size(), 1u);
  EXPECT_EQ(store().TargetApps()[0].id, qq);
}

TEST_F(PhraseStoreTest, FindOrAddCategoryTakesTheLowestIdAndComparesCase) {
  // A duplicate title gets its own id 3, yet lookup returns the lowest, 1; abc and ABC differ, and
  // the empty title becomes another new category.
  int second = store().AddCategory("话术示例");
  EXPECT_EQ(second, 3);
  EXPECT_EQ(store().FindOrAddCategory("话术示例"), 1);
  EXPECT_EQ(store().FindOrAddCategory("abc"), 4);
  EXPECT_EQ(store().FindOrAddCategory("ABC"), 5);
  EXPECT_EQ(store().FindOrAddCategory("abc"), 4);
  EXPECT_EQ(store().FindOrAddCategory(""), 6);
}

TEST_F(PhraseStoreTest, ExportGroupsByCategoryAndKeepsOrphans) {
  // Class 0 sorts ahead of 1 and 2, so the orphan, id 18, comes first; CategoryTitle answers empty
  // for an id with no category.
  store().AddPhrase("孤儿", "无分类", "[file=/x]\r\n", 0);
  std::vector<Phrase> all = store().ExportPhrases();
  ASSERT_EQ(all.size(), 18u);
  EXPECT_EQ(all[0], (Phrase{18, "孤儿", "无分类", "[file=/x]\r\n", 0}));
  EXPECT_EQ(all[1].classId, 1);
  EXPECT_EQ(all.back().classId, 2);
  EXPECT_EQ(store().CategoryTitle(0), "");
  EXPECT_EQ(store().CategoryTitle(2), "使用教程");
}

TEST_F(PhraseStoreTest, ClearLibraryKeepsTargetApps) {
  store().AddTargetApp("QQ.exe", "/q", "未设置");
  EXPECT_TRUE(store().ClearLibrary());
  RawDb db(DataFile());
  EXPECT_EQ(db.Value("select count(*) from class"), "0");
  EXPECT_EQ(db.Value("select count(*) from huashu"), "0");
  EXPECT_EQ(db.Value("select count(*) from applist"), "1");
}

TEST_F(PhraseStoreTest, ImportAppendReusesCategoriesAndReplaceHoldsExactlyTheRows) {
  const std::vector<ImportRow> rows = {
      {"话术示例", "a", "A", ""}, {"新类", "b", "B", "[file=/b]\r\n"}, {"新类", "c", "C", ""}};
  // Append reuses 话术示例 as 1 and creates 新类 once, as 3, for both its rows; the new phrases are 18
  // to 20.
  ASSERT_TRUE(store().ImportLibrary(rows, ImportMode::Append));
  RawDb db(DataFile());
  EXPECT_EQ(db.Value("select count(*) from class"), "3");
  EXPECT_EQ(db.Value("select group_concat(class) from huashu where id>17"), "1,3,3");

  // Replace leaves exactly the given rows, with categories numbered from 1 in order of first
  // appearance.
  ASSERT_TRUE(store().ImportLibrary(rows, ImportMode::Replace));
  EXPECT_EQ(db.Rows("select id, title from class"),
            (std::vector<std::vector<std::string>>{{"1", "话术示例"}, {"2", "新类"}}));
  EXPECT_EQ(db.Rows("select title, content, file, class from huashu"),
            (std::vector<std::vector<std::string>>{
                {"a", "A", "", "1"}, {"b", "B", "[file=/b]\r\n", "2"}, {"c", "C", "", "2"}}));
}

// Compaction after an overwriting import runs when the new rows leave most of the file free.
TEST_F(PhraseStoreTest, ReplacingALargeLibraryWithASmallOneShrinksTheFile) {
  const std::vector<ImportRow> large(200, ImportRow{"大", "t", std::string(4000, 'x'), ""});
  ASSERT_TRUE(store().ImportLibrary(large, ImportMode::Replace));
  const auto sizeBefore = std::filesystem::file_size(DataFile());
  // About 800 KB of phrases are replaced by one small row.
  ASSERT_TRUE(store().ImportLibrary({{"小", "t", "x", ""}}, ImportMode::Replace));
  EXPECT_LT(std::filesystem::file_size(DataFile()), sizeBefore / 4);
}

// An insert that fails halfway must leave the library exactly as it was.
TEST_F(PhraseStoreTest, FailedImportRollsBackEverything) {
  RawDb db(DataFile());
  // The trigger aborts any insert titled boom, so each import fails at its second row after the
  // first has gone in.
  db.Exec(
      "CREATE TRIGGER refuse BEFORE INSERT ON huashu WHEN new.title='boom' "
      "BEGIN SELECT RAISE(ABORT, 'refused'); END");
  const std::string before = db.Value("select group_concat(id || title || class) from huashu") +
                             db.Value("select group_concat(id || title) from class");
  const std::vector<ImportRow> rows = {{"新类", "ok", "x", ""}, {"新类", "boom", "y", ""}};
  // Replace would have cleared the tables first, yet both modes must end at the same snapshot.
  for (ImportMode mode : {ImportMode::Replace, ImportMode::Append}) {
    std::string error;
    EXPECT_FALSE(store().ImportLibrary(rows, mode, &error));
    // The error carries SQLite's message and the statement label.
    EXPECT_NE(error.find("refused"), std::string::npos) << error;
    EXPECT_NE(error.find("Sql语句："), std::string::npos) << error;
    EXPECT_EQ(db.Value("select group_concat(id || title || class) from huashu") +
                  db.Value("select group_concat(id || title) from class"),
              before);
  }
  // ImportPhrases is all or nothing as well: 17 rows before and after the failure, 19 once both
  // rows are sound.
  EXPECT_FALSE(store().ImportPhrases({{0, "ok", "x", "", 1}, {0, "boom", "y", "", 1}}));
  EXPECT_EQ(db.Value("select count(*) from huashu"), "17");
  EXPECT_TRUE(store().ImportPhrases({{0, "ok", "x", "", 1}, {0, "fine", "y", "", 2}}));
  EXPECT_EQ(db.Value("select count(*) from huashu"), "19");
  // The connection is usable afterwards: no transaction was left open.
  store().AddPhrase("after", "z", "", 1);
  EXPECT_EQ(db.Value("select count(*) from huashu"), "20");
}

TEST_F(PhraseStoreTest, ChineseTextIsUtf8InTheFile) {
  store().AddPhrase("表情", "[微笑]😀", "", 1);
  RawDb db(DataFile());
  // 5B and 5D are the brackets, each Chinese character takes three bytes and the emoji one
  // four-byte sequence.
  EXPECT_EQ(db.Value("select hex(content) from huashu where title='表情'"),
            "5BE5BEAEE7AC915DF09F9880");
}

}  // namespace
}  // namespace velquo::testing
