/*
 * Checks what PhraseStore::StartUp makes of its data directory: a new file gets two seed
 * categories and seventeen seed phrases, an existing library keeps its rows, an older application
 * table gains its paste profile column, and each empty table is seeded on its own. Most tests take
 * a started store from StoreTest and read the file through RawDb, a second SQLite connection, so
 * they see what was stored rather than what the store caches. The failure tests start their own
 * store on a directory that cannot hold a database and check that nothing on disk changes and that
 * the error is reported once.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/fake/fake_shell.h"
#include "store/phrase_store.h"
#include "store_fixture.h"

namespace velquo::testing {
namespace {

// One expected phrase row of the seed; id and classId are compared as the texts SQLite returns for
// them.
struct SeedRow {
  int id;
  int classId;
  std::string title;
  std::string content;
};

// Built once on first call; rows are listed in seed order, ids 1 to 17, nine in category 1 and
// eight in category 2.
const std::vector<SeedRow>& ExpectedSeed() {
  static const std::vector<SeedRow> rows = {
      {1, 1, "欢迎语", "您好!很高兴为您服务，有什么为你可以为您效劳的。"},
      {2, 1, "议价", "亲，您好，我最大的折扣权利是就是XXX元以上打9折，谢谢您的理解。"},
      {3, 1, "修改价格后",
       "亲，已经为您修好价格了，一共是xxx元，您方便时付款就行，感谢您购买我们的产品。"},
      {4, 1, "快递 物流",
       "江浙沪一般1-2天，如快递公司不耽误，发货的第二天就可以收到。\r\n江浙沪以外的一般3-"
       "5天，偏远地区一般5-7天。默认 顺丰快递。"},
      {5, 1, "售后问题",
       "亲，请您放心，我们公司会给您一个满意的解决方式，但您需要配合的是：\r\n1、发送破坏的商品图案"
       "照片给我们：\r\n2、您认为瑕疵不可以接受，根据您的照片情况，您可以选择退货或者是给您补发，这"
       "个事情给你麻烦了，请接受我的歉意。"},
      {6, 1, "评价质量差",
       "亲，这款XXX是经典热销款，一直深受广大用户的喜爱，我们的品控一直非常严格，绝无假货一说，请您"
       "放心用，若您有任何疑问，都可联系我们的客服，定会给您满意答复!"},
      {7, 1, "评价快递物流问题",
       "亲，很抱歉，快递糟糕的服务没能让您满意，我们的客服mm一直在为您跟进物流信息的呢，您下次过来"
       "可以联系我们的客服，为您选择当地服务更好的快递，祝您生活愉快!"},
      {8, 1, "评价服务差",
       "亲，我们坚信所有的误解皆源于沟通不畅，我们一直拿诚意对待每位顾客，若您在购物途中遇到任何疑"
       "问、有任何意见，都可反馈给我们，我们定会给您妥善处理，给您一个满意的答复!"},
      {9, 1, "催付",
       "亲亲，现在是我们店铺的销售旺季，购买的人比较多，避免库存不足给您带来的不便，麻烦您拍下我们"
       "尽快的为您安排发货。"},
      {10, 2, "软件有什么用？",
       "适合经常聊客户谈业务的人员，预先整理好相应的话术，用的时候拖拽一下就行了。对于要经常回复的"
       "内容，再也不用重复打字输入了。"},
      {11, 2, "怎么自动发送",
       "鼠标放在短语卡片上，鼠标为拖拽光标时，按下鼠标左键拖动到输入框位置，松开即可完成。再配合后"
       "置操作的快捷键即可。"},
      {12, 2, "怎么新增分类", "在分类栏区域点右键即可添加分类。"},
      {13, 2, "怎么新增短语", "在短语区域点右键即可新增快捷短语。"},
      {14, 2, "怎么发图片文件", "在新增或修改短语时，点插入表情或文件，保存后按正常操作即可。"},
      {15, 2, "后置操作什么意思",
       "拖拽完成后，根据应用名再执行一个已设定的快捷键，以微信为例，设置快捷键为回车键，即可自动发"
       "送信息。"},
      {16, 2, "划词匹配是什么",
       "快速按2次CapsLock键（大小写切换键），只要用鼠标选中关键词，就能匹配出相应的话术短语。"},
      {17, 2, "数据导入导出",
       "点右上角三条杠，进入应用设置，数据管理，可导入导出表格数据，方便编辑话术。"},
  };
  return rows;
}

using StartUpTest = StoreTest;

// Reads the file the fixture's store just created; the loop expects the phrase rows in the same
// order as ExpectedSeed().
TEST_F(StartUpTest, FreshDatabaseHoldsExactlyTheSeedRows) {
  RawDb db(DataFile());
  EXPECT_EQ(db.Rows("select id, title from class"),
            (std::vector<std::vector<std::string>>{{"1", "话术示例"}, {"2", "使用教程"}}));
  // typeof shows the stored types: file stays NULL rather than an empty text, and class is stored
  // as an integer, not as text.
  auto rows = db.Rows("select id, class, title, content, typeof(file), typeof(class) from huashu");
  ASSERT_EQ(rows.size(), ExpectedSeed().size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const SeedRow& expected = ExpectedSeed()[i];
    EXPECT_EQ(rows[i], (std::vector<std::string>{std::to_string(expected.id),
                                                 std::to_string(expected.classId), expected.title,
                                                 expected.content, "null", "integer"}));
  }
  // Line breaks are stored as CRLF; rows 4 and 5 hold them, so the count is 2 even though row 5
  // holds two.
  EXPECT_EQ(db.Value("select count(*) from huashu where content like '%' || char(13,10) || '%'"),
            "2");
  EXPECT_EQ(db.Value("select count(*) from applist"), "0");
  // The stored CREATE text must match exactly, spacing included, so a new library has the uuid,
  // rev and team_files columns from the start.
  EXPECT_EQ(db.Value("select sql from sqlite_master where name='huashu'"),
            "CREATE TABLE huashu (id INTEGER PRIMARY KEY, title TEXT,content TEXT,file TEXT,"
            "class INT, uuid TEXT, rev INTEGER, team_files TEXT)");
}

// The cache holds the phrases of the first category only: phrasesClassId is 1 and its nine seed
// phrases are loaded, not all seventeen.
TEST_F(StartUpTest, LoadsCategoriesFirstCategoryPhrasesAndApps) {
  PhraseCache cache = store().Cache();
  ASSERT_EQ(cache.categories.size(), 2u);
  EXPECT_EQ(cache.categories[0], (Category{1, "话术示例"}));
  EXPECT_EQ(cache.phrasesClassId, 1);
  ASSERT_EQ(cache.phrases.size(), 9u);
  EXPECT_EQ(cache.phrases[3].id, 4);
  EXPECT_EQ(cache.phrases[3].title, "快递 物流");
  // file is NULL in the table but arrives here as an empty string.
  EXPECT_EQ(cache.phrases[3].file, "");
  EXPECT_TRUE(cache.targetApps.empty());
  EXPECT_EQ(store().StartUpError(), "");
}

TEST_F(StartUpTest, RestartKeepsRowsAndAddsNothing) {
  // One phrase in category 2 makes 17 + 1 = 18; the restart must neither reseed nor drop anything,
  // and the class count stays at the seed's 2.
  store().AddPhrase("新", "内容", "", 2);
  Restart();
  RawDb db(DataFile());
  EXPECT_EQ(db.Value("select count(*) from huashu"), "18");
  EXPECT_EQ(db.Value("select count(*) from class"), "2");
}

// Each table is seeded only when it is empty.
TEST_F(StartUpTest, AnOlderLibraryGainsThePasteProfileColumnAndKeepsItsApplications) {
  // The fixture's store is closed before its file is removed and rebuilt with an older schema:
  // huashu without uuid, rev and team_files, applist without a profile column.
  holder_.reset();
  std::filesystem::remove(DataFile());
  {
    RawDb db(DataFile());
    db.Exec(
        "CREATE TABLE class (id INTEGER PRIMARY KEY, title TEXT);"
        "CREATE TABLE huashu (id INTEGER PRIMARY KEY, title TEXT,content TEXT,file TEXT,"
        "class INT);"
        "CREATE TABLE applist (id INTEGER PRIMARY KEY, name TEXT, path TEXT, cmd TEXT, "
        "follow TEXT);"
        "INSERT INTO applist (name, path, cmd, follow) VALUES "
        "('chromium', '/usr/lib/chromium/chromium', '回车键', 'true');");
  }
  // The restart must add the missing column; the old row then reads back with an empty profile and
  // its other fields as stored.
  Restart();
  ASSERT_EQ(store().TargetApps().size(), 1u);
  EXPECT_EQ(store().TargetApps()[0],
            (TargetApp{1, "chromium", "/usr/lib/chromium/chromium", "回车键", "true", ""}));

  // The new column takes writes, and the value survives another restart without disturbing cmd.
  ASSERT_TRUE(store().SetTargetAppProfile(1, "plain"));
  Restart();
  EXPECT_EQ(store().TargetApps()[0].profile, "plain");
  EXPECT_EQ(store().TargetApps()[0].cmd, "回车键");
}

// Each case seeds a fresh directory with a first store, edits the file directly, then starts a
// second store and checks which tables were filled again; a table is refilled only when it is
// empty, whatever the other one holds.
TEST_F(StartUpTest, ReseedingRules) {
  struct Case {
    const char* name;
    const char* edit;
    const char* categories;  // "id:title,..." after the restart
    const char* phrases;     // count after the restart
    const char* seededPhraseClasses;
  } cases[] = {
      {"all phrases deleted", "delete from huashu", "1:话术示例,2:使用教程,", "17", "1,2"},
      {"phrases and categories 1, 2 deleted, another kept",
       "delete from huashu; delete from class; insert into class(id,title) values(7,'x')", "7:x,",
       "17", "1,2"},
      {"all but one category deleted", "delete from class where id=2", "1:话术示例,", "17", ""},
      {"phrases kept, categories emptied", "delete from class", "1:话术示例,2:使用教程,", "17", ""},
  };
  // In the second case the class table holds only 7:x, so it is left alone, while the emptied
  // phrase table is refilled with phrases of classes 1 and 2 that no category row names.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    {
      // The scope closes the first store before the file is edited.
      PhraseStore first;
      ASSERT_TRUE(first.StartUp(dir.path()));
    }
    RawDb(dir.path() / "data").Exec(c.edit);
    PhraseStore second;
    ASSERT_TRUE(second.StartUp(dir.path()));
    RawDb db(dir.path() / "data");
    std::string categories;
    for (auto& row : db.Rows("select id, title from class"))
      categories += row[0] + ":" + row[1] + ",";
    EXPECT_EQ(categories, c.categories);
    EXPECT_EQ(db.Value("select count(*) from huashu"), c.phrases);
    // Only the cases whose phrase table was emptied name classes; there the reseeded rows must use
    // classes 1 and 2 and start again at id 1.
    if (*c.seededPhraseClasses) {
      EXPECT_EQ(db.Value("select group_concat(distinct class) from huashu"), c.seededPhraseClasses);
      EXPECT_EQ(db.Value("select min(id) from huashu"), "1");
    }
  }
}

// A file that is not SQLite must not be overwritten or seeded: the store stays closed, keeps an
// error naming the file, and turns down every later call.
TEST(StartUpFailure, NonSqliteFileIsLeftUntouchedAndReportedOnce) {
  TempDir dir;
  const std::string garbage =
      "This is not a database, but the agent's notes.\n" + std::string(5000, 'x');
  { std::ofstream(dir.path() / "data", std::ios::binary) << garbage; }

  PhraseStore store;
  EXPECT_FALSE(store.StartUp(dir.path()));
  EXPECT_FALSE(store.IsOpen());
  const std::string expected = "数据文件无法打开：" + (dir.path() / "data").string();
  EXPECT_EQ(store.StartUpError(), expected);
  EXPECT_TRUE(store.Categories().empty());
  EXPECT_TRUE(store.Phrases().empty());

  // Every later operation fails quietly and writes nothing.
  EXPECT_EQ(store.AddCategory("新分类"), 0);
  store.AddPhrase("t", "c", "", 1);
  EXPECT_EQ(store.AddTargetApp("a", "/a", "未设置"), 0);
  EXPECT_FALSE(store.ClearLibrary());
  std::string error;
  // ImportLibrary hands back the same start-up error text through its out parameter.
  EXPECT_FALSE(store.ImportLibrary({{"c", "t", "x", ""}}, ImportMode::Replace, &error));
  EXPECT_EQ(error, expected);
  EXPECT_EQ(store.SearchPhrases("%").Count(), 0);
  EXPECT_TRUE(store.Categories().empty());
  // The byte-for-byte comparison shows that no call wrote to the file.
  EXPECT_EQ(ReadFile(dir.path() / "data"), garbage);
  int entries = 0;
  for ([[maybe_unused]] auto& entry : std::filesystem::directory_iterator(dir.path())) ++entries;
  EXPECT_EQ(entries, 1);  // no journal or other file beside it

  FakeShell shell;
  // The error is shown on the first call, which returns true; the second returns false and shows
  // nothing, so exactly one toast remains.
  EXPECT_TRUE(store.ReportStartUpError(shell));
  EXPECT_FALSE(store.ReportStartUpError(shell));
  auto toasts = shell.Toasts();
  ASSERT_EQ(toasts.size(), 1u);
  EXPECT_EQ(toasts[0].kind, "错误");
  EXPECT_EQ(toasts[0].text, expected);
}

// Starting inside a directory that does not exist fails without creating it, and the error still
// names the data file path inside it.
TEST(StartUpFailure, MissingDirectoryIsReportedAndNothingIsCreated) {
  TempDir dir;
  PhraseStore store;
  EXPECT_FALSE(store.StartUp(dir.path() / "missing"));
  EXPECT_EQ(store.StartUpError(),
            "数据文件无法打开：" + (dir.path() / "missing" / "data").string());
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "missing"));
}

// What an interrupted first start (or `touch data`) leaves behind is an empty database.
TEST(StartUpExisting, EmptyFileIsFilled) {
  // A zero-byte file counts as an empty database, so StartUp seeds it like a fresh one: 2
  // categories and 17 phrases.
  TempDir dir;
  { std::ofstream(dir.path() / "data"); }
  PhraseStore store;
  ASSERT_TRUE(store.StartUp(dir.path()));
  RawDb db(dir.path() / "data");
  EXPECT_EQ(db.Value("select count(*) from class"), "2");
  EXPECT_EQ(db.Value("select count(*) from huashu"), "17");
}

// The store must still load tables whose columns sit elsewhere or differ in case: class has an
// extra column before title, and huashu has note first and TITLE in capitals.
TEST(StartUpExisting, TablesWithExtraColumnsStillWork) {
  TempDir dir;
  {
    RawDb db(dir.path() / "data");
    db.Exec(
        "CREATE TABLE class (id INTEGER PRIMARY KEY, extra TEXT, title TEXT);"
        "CREATE TABLE huashu (id INTEGER PRIMARY KEY, note TEXT, TITLE TEXT, content TEXT,"
        " file TEXT, class INT);"
        "insert into class(title) values('A');"
        "insert into huashu(note,title,content,class) values('n','标题','内容',1)");
  }
  PhraseStore store;
  ASSERT_TRUE(store.StartUp(dir.path()));
  EXPECT_EQ(store.Categories(), (std::vector<Category>{{1, "A"}}));
  // The NULL file column again reads as an empty string.
  EXPECT_EQ(store.Phrases(), (std::vector<Phrase>{{1, "标题", "内容", "", 1}}));
}

}  // namespace
}  // namespace velquo::testing
