/*
 * Keeps one SQLite connection to the library file, plus an in-memory copy of the loaded lists: the
 * categories, one category's phrases and the target applications. Every call that uses the
 * connection takes dbMutex_, and the *Locked helpers expect it to be held already. The list
 * getters take only cacheMutex_, so a UI read never waits behind a long write. Open must run first
 * and records a start-up error when it fails. Writes go through InTransactionLocked, Fail or
 * WriteFailed, which roll back and compose the reason, and the matching Load*Locked then refreshes
 * the cached list. Failures reach the agent as error notices on the shell set by ReportFailuresTo,
 * or reach the caller through an `error` text.
 */
#include "store/phrase_store.h"

#include <algorithm>
#include <new>
#include <unordered_map>
#include <utility>

#include "common/text.h"
#include "platform/shell.h"
#include "store/seed_content.h"
#include "store/team_tables.h"

namespace velquo {
namespace {

// Each prefix below is joined with a file path or a failure reason, then shown as an error notice
// or handed back in `error`.
constexpr std::string_view kOpenFailure = "数据文件无法打开：";
constexpr std::string_view kBusyFailure = "数据文件正被其他程序使用（locked），请稍后再试：";
constexpr std::string_view kReadFailure = "数据读取失败：";
constexpr std::string_view kNoDataDir = "数据目录不存在：";
constexpr std::string_view kNoDataFile = "数据文件不存在：";
constexpr std::string_view kDamaged = "数据文件已损坏，";
constexpr std::string_view kCategoryNotAdded = "保存失败，分类未添加：";
constexpr std::string_view kCategoryNotRenamed = "保存失败，分类未改名：";
constexpr std::string_view kCategoryNotDeleted = "保存失败，分类未删除：";
constexpr std::string_view kPhraseNotDeleted = "保存失败，短语未删除：";
constexpr std::string_view kPhraseNotRestored = "保存失败，短语未恢复：";
constexpr std::string_view kAppNotAdded = "保存失败，应用未添加：";
constexpr std::string_view kCmdNotSaved = "保存失败，后置操作未保存：";
constexpr std::string_view kFollowNotChanged = "保存失败，窗口吸附未更改：";
constexpr std::string_view kAppNotDeleted = "保存失败，应用记录未删除：";
constexpr std::string_view kProfileNotSaved = "保存失败，粘贴方式未保存：";

// Reads every row of `cursor`; a statement that fails part-way gives no rows and its reason.
template <typename Row, typename ReadRow>
bool ReadAll(ResultCursor cursor, std::vector<Row>& rows, std::string& failure, ReadRow read) {
  // Clearing first means the caller never finds older contents mixed with these rows.
  rows.clear();
  while (cursor.Next()) rows.push_back(read(cursor));
  // Next returns false both at the end and on an error, so only Failed tells the two apart.
  if (!cursor.Failed()) return true;
  // Rows read before the failure are dropped, so a read cut short is never taken for a shorter
  // list.
  rows.clear();
  failure = cursor.Error();
  return false;
}

// Columns are read by name, so their order in `select *` does not matter and other columns are
// ignored.
Phrase ReadPhrase(const ResultCursor& cursor) {
  return {cursor.IntColumn("id"), cursor.TextColumn("title"), cursor.TextColumn("content"),
          cursor.TextColumn("file"), cursor.IntColumn("class")};
}

}  // namespace

bool PhraseStore::Open(const std::filesystem::path& dataDir, OpenMode mode) {
  std::lock_guard lock(dbMutex_);
  dataFile_ = dataDir / kFileName;
  startUpError_.clear();
  // Resetting the flag lets a new start-up failure be shown even if an earlier one was.
  startUpErrorShown_ = false;

  // An existing file is only ever opened, never created anew, so a file that is not a
  // database survives for the agent to rescue; the probe reads its header.
  std::error_code ec;
  // The error_code overload gives false instead of throwing, so a path that cannot be checked
  // counts as missing.
  const bool exists = std::filesystem::exists(dataFile_, ec);
  // In Read mode nothing is created, and the message names the missing directory when it is
  // absent, otherwise the missing file.
  if (!exists && mode == OpenMode::Read) {
    const bool dirExists = std::filesystem::is_directory(dataDir, ec);
    startUpError_ = dirExists ? std::string(kNoDataFile) + dataFile_.string()
                              : std::string(kNoDataDir) + dataDir.string();
    return false;
  }
  // A directory named `data` counts as a failed open rather than being handed to SQLite.
  const bool opened = exists ? !std::filesystem::is_directory(dataFile_, ec) && sql_.Open(dataFile_)
                             : sql_.OpenForCreation(dataFile_);
  // The schema_version read makes SQLite read the header now, so a file that is not a database, or
  // is locked, fails here instead of at the first list load.
  if (!opened || !sql_.Exec("PRAGMA schema_version")) {
    // LastErrorWasBusy describes the connection's last statement, so it is consulted only when a
    // connection was opened.
    const bool busy = opened && sql_.LastErrorWasBusy();
    // Closing makes IsOpen false, so later calls report startUpError_ through FailureReason
    // instead of a statement error.
    sql_.Close();
    startUpError_ = std::string(busy ? kBusyFailure : kOpenFailure) + dataFile_.string();
    return false;
  }
  if (!exists) {
    // A new file is built in one transaction: one sync instead of one per statement, and
    // an interrupted first start leaves an empty file that the next start fills.
    sql_.Begin();
    CreateTables();
    // true tells Seed that a transaction is already open, so it does not begin a nested one.
    Seed(/*inTransaction=*/true);
    sql_.Commit();
  } else if (mode == OpenMode::StartUp) {
    // On start-up an existing file is repaired in place: CreateTables adds only what is absent,
    // and Seed fills only empty tables.
    CreateTables();
    Seed(/*inTransaction=*/false);
  } else if (std::string missing = MissingPart(); !missing.empty()) {
    // Re-creating a lost table would hide the damage and, seeded, mix sample phrases into the
    // agent's own.
    sql_.Close();
    startUpError_ = missing + "：" + dataFile_.string();
    return false;
  }
  // A program that writes may be the first of this version to open an older library.
  if (mode == OpenMode::Write) team_tables::Create(sql_);
  // The version is taken after this connection's own setup writes, so ChangedElsewhere compares
  // only later values against it.
  seenDataVersion_ = sql_.DataVersion();
  return true;
}

std::string PhraseStore::MissingPart() {
  struct Table {
    std::string_view name;
    std::vector<std::string_view> columns;
  };
  // The tables and columns a library must have. Open checks them only for an existing file outside
  // StartUp mode.
  static const Table kTables[] = {
      {"class", {"id", "title"}},
      {"huashu", {"id", "title", "content", "file", "class"}},
      {"applist", {"id", "name", "path", "cmd", "follow"}},
  };
  for (const Table& table : kTables) {
    std::vector<std::string> names;
    // table_info gives no rows for a table that does not exist, which is how an empty `names`
    // means a lost table; the name comes only from the fixed list above.
    ResultCursor cursor = sql_.Query("PRAGMA table_info(" + std::string(table.name) + ")");
    while (cursor.Next()) names.push_back(cursor.TextColumn("name"));
    // A failed read is reported as a failure to open, not as damage, since the table's state is
    // unknown.
    if (cursor.Failed()) return std::string(kOpenFailure) + cursor.Error();
    if (names.empty()) return std::string(kDamaged) + "缺少表 " + std::string(table.name);
    for (std::string_view column : table.columns) {
      // Column names are compared as SQLite compares them, ASCII letters in either case.
      if (std::none_of(names.begin(), names.end(),
                       [&](const std::string& name) { return EqualsNoCase(name, column); })) {
        return std::string(kDamaged) + "表 " + std::string(table.name) + " 缺少列 " +
               std::string(column);
      }
    }
  }
  return {};
}

bool PhraseStore::StartUp(const std::filesystem::path& dataDir) {
  // Open's result is not checked: with no connection the loads below fail without a notice
  // (ReadFailed stays quiet), and the lists stay empty.
  Open(dataDir);
  LoadCategories();
  std::vector<Category> categories = Categories();
  // Categories arrive in ascending id order, so the first listed category is shown; with none,
  // class 0 is loaded.
  LoadPhrases(categories.empty() ? 0 : categories.front().id);
  LoadTargetApps();
  return IsOpen();
}

void PhraseStore::ReportFailuresTo(Shell* shell) {
  std::lock_guard lock(dbMutex_);
  // The pointer is set under dbMutex_ because ReadFailed, WriteFailed and TellRefusal read it
  // while holding that lock.
  failureShell_ = shell;
}

bool PhraseStore::IsOpen() const {
  std::lock_guard lock(dbMutex_);
  return sql_.IsOpen();
}

std::string PhraseStore::StartUpError() const {
  std::lock_guard lock(dbMutex_);
  return startUpError_;
}

bool PhraseStore::ReportStartUpError(Shell& shell) {
  std::string text;
  {
    std::lock_guard lock(dbMutex_);
    // The check and the flag change happen under one lock, so two threads cannot both show the
    // failure.
    if (startUpError_.empty() || startUpErrorShown_) return false;
    startUpErrorShown_ = true;
    text = startUpError_;
  }
  // The notice is shown after the lock is released, so the shell is never called while dbMutex_ is
  // held.
  shell.ShowToast(notice::kError, text);
  return true;
}

void PhraseStore::CreateTables() {
  // On an existing database these fail because the tables exist; the tables are kept as
  // they are.
  sql_.Exec("CREATE TABLE class (id INTEGER PRIMARY KEY, title TEXT)");
  sql_.Exec(
      "CREATE TABLE huashu (id INTEGER PRIMARY KEY, title TEXT,content TEXT,file TEXT,"
      "class INT)");
  sql_.Exec(
      "CREATE TABLE applist (id INTEGER PRIMARY KEY, name TEXT, path TEXT, cmd TEXT, "
      "follow TEXT)");
  // Libraries from before paste profiles gain the column here, empty for every listed
  // application (chosen from its window); where it exists this fails and changes nothing.
  sql_.Exec("ALTER TABLE applist ADD COLUMN profile TEXT");
  // Loading and counting a category reads only its rows; older files gain the index here.
  sql_.Exec("CREATE INDEX IF NOT EXISTS huashu_class ON huashu(class)");
  // Usage and team tables follow the core ones; their statements live elsewhere.
  CreateUsageTables();
  team_tables::Create(sql_);
}

bool PhraseStore::TableIsEmpty(std::string_view table) {
  // A table that cannot be read is not taken for empty: seeding it would add to it.
  ResultCursor cursor = sql_.Query("select * from " + std::string(table));
  // A table counts as empty only when the first Next gives no row and the cursor did not fail.
  return !cursor.Next() && !cursor.Failed();
}

void PhraseStore::Seed(bool inTransaction) {
  // Each table is checked on its own: an emptied phrase table is seeded again whatever
  // categories exist, and `applist` is never seeded.
  if (TableIsEmpty("class")) {
    // Category inserts get no transaction of their own; outside Open's transaction each one
    // commits separately.
    for (const std::string& title : SeedCategoryTitles()) {
      sql_.Insert("class", "title", "?", {title});
    }
  }
  if (TableIsEmpty("huashu")) {
    // The phrase inserts share one transaction unless Open already began one.
    if (!inTransaction) sql_.Begin();
    for (const SeedPhrase& phrase : SeedPhrases()) {
      sql_.Insert("huashu", "title,content,class", "?,?,?",
                  {phrase.title, phrase.content, std::int64_t{phrase.classId}});
    }
    if (!inTransaction) sql_.Commit();
  }
}

PhraseCache PhraseStore::Cache() const {
  std::lock_guard lock(cacheMutex_);
  // The cache is returned by value, so callers keep a snapshot that later loads do not change.
  return cache_;
}

std::vector<Category> PhraseStore::Categories() const {
  std::lock_guard lock(cacheMutex_);
  return cache_.categories;
}

std::vector<Phrase> PhraseStore::Phrases() const {
  std::lock_guard lock(cacheMutex_);
  return cache_.phrases;
}

int PhraseStore::PhrasesClassId() const {
  std::lock_guard lock(cacheMutex_);
  // The category whose phrases are in the cache. LoadPhrasesLocked sets it together with them,
  // even when that read fails.
  return cache_.phrasesClassId;
}

std::vector<TargetApp> PhraseStore::TargetApps() const {
  std::lock_guard lock(cacheMutex_);
  return cache_.targetApps;
}

std::string PhraseStore::FailureReason(const std::string& statementError) const {
  // With a connection the statement's own error is the reason. Without one it is the start-up
  // error, or the open-failure prefix plus the path when there is none.
  if (sql_.IsOpen()) return statementError;
  return startUpError_.empty() ? std::string(kOpenFailure) + dataFile_.string() : startUpError_;
}

bool PhraseStore::ReadFailed(const std::string& failure, std::string* error) {
  // `error` is filled whether or not a shell is set.
  if (error) *error = FailureReason(failure);
  // Without a connection the start-up failure is told on its own, once.
  if (failureShell_ && sql_.IsOpen()) {
    failureShell_->ShowToast(notice::kError, std::string(kReadFailure) + failure);
  }
  return false;
}

bool PhraseStore::WriteFailed(std::string_view what) {
  // Told even without a connection: the agent asked for this change and sees it not made.
  if (failureShell_) {
    failureShell_->ShowToast(notice::kError, std::string(what) + FailureReason(sql_.LastError()));
  }
  return false;
}

bool PhraseStore::LoadCategoriesLocked(std::string* error) {
  std::vector<Category> rows;
  std::string failure;
  const bool ok = ReadAll(sql_.Query("select * from class"), rows, failure,
                          [](const ResultCursor& c) -> Category {
                            // The third field is true for rows whose uuid column is not null, the
                            // rows ClearTablesLocked keeps.
                            return {c.IntColumn("id"), c.TextColumn("title"), !c.IsNull("uuid")};
                          });
  {
    std::lock_guard lock(cacheMutex_);
    // On failure ReadAll left `rows` empty, so the cached list is emptied rather than left stale
    // beside the error.
    cache_.categories = std::move(rows);
  }
  // ReadFailed runs only when the read failed, and it returns false.
  return ok || ReadFailed(failure, error);
}

bool PhraseStore::LoadPhrasesLocked(int classId, std::string* error) {
  std::vector<Phrase> rows;
  std::string failure;
  const bool ok = ReadAll(sql_.Query("select * from huashu where class=?", {std::int64_t{classId}}),
                          rows, failure, ReadPhrase);
  {
    std::lock_guard lock(cacheMutex_);
    cache_.phrases = std::move(rows);
    // The class id is recorded even when the read failed, so the cache names the category that was
    // asked for.
    cache_.phrasesClassId = classId;
  }
  return ok || ReadFailed(failure, error);
}

bool PhraseStore::LoadTargetAppsLocked(std::string* error) {
  std::vector<TargetApp> rows;
  std::string failure;
  const bool ok = ReadAll(
      sql_.Query("select * from applist"), rows, failure, [](const ResultCursor& c) -> TargetApp {
        return {c.IntColumn("id"),   c.TextColumn("name"),   c.TextColumn("path"),
                c.TextColumn("cmd"), c.TextColumn("follow"), c.TextColumn("profile")};
      });
  {
    std::lock_guard lock(cacheMutex_);
    cache_.targetApps = std::move(rows);
  }
  return ok || ReadFailed(failure, error);
}

bool PhraseStore::LoadCategories(std::string* error) {
  std::lock_guard lock(dbMutex_);
  return LoadCategoriesLocked(error);
}

bool PhraseStore::LoadPhrases(int classId, std::string* error) {
  std::lock_guard lock(dbMutex_);
  return LoadPhrasesLocked(classId, error);
}

bool PhraseStore::LoadTargetApps(std::string* error) {
  std::lock_guard lock(dbMutex_);
  return LoadTargetAppsLocked(error);
}

int PhraseStore::AddCategory(std::string_view title) {
  std::lock_guard lock(dbMutex_);
  int id = 0;
  // No transaction: a single insert either happens or does not.
  if (!sql_.Insert("class", "title", "?", {title}, &id)) {
    WriteFailed(kCategoryNotAdded);
    return 0;
  }
  // Reloading the categories, then the new id's phrases (none yet), makes the new category the
  // shown one. Load failures here are already shown as notices, so their results are ignored.
  LoadCategoriesLocked();
  LoadPhrasesLocked(id);
  return id;
}

bool PhraseStore::RenameCategory(int id, std::string_view title) {
  std::lock_guard lock(dbMutex_);
  std::string refusal;
  const bool ok = InTransactionLocked(
      [&] {
        // The team check and the rename share one transaction. A refusal from BeforeCategoryWrite
        // fills `refusal`, and InTransactionLocked keeps that text for the notice.
        return team_tables::BeforeCategoryWrite(sql_, id, title, &refusal) &&
               sql_.Update("class", "title=?", "id=?", {title, std::int64_t{id}});
      },
      &refusal);
  // On refusal nothing is reloaded, so the loaded lists stay as they were.
  if (!ok) return TellRefusal(kCategoryNotRenamed, refusal);
  LoadCategoriesLocked();
  return true;
}

bool PhraseStore::DeleteCategory(int id, int nextClassId) {
  std::lock_guard lock(dbMutex_);
  // Together or not at all: a category gone without its phrases would hide them for good.
  std::string refusal;
  const bool ok = InTransactionLocked(
      [&] {
        // The team check runs first, with an empty title. The && chain stops at the first failure,
        // and the transaction then undoes any removal already made.
        return team_tables::BeforeCategoryWrite(sql_, id, "", &refusal) &&
               sql_.Remove("class", "id=?", {std::int64_t{id}}) &&
               sql_.Remove("huashu", "class=?", {std::int64_t{id}});
      },
      &refusal);
  if (!ok) return TellRefusal(kCategoryNotDeleted, refusal);
  // VACUUM cannot run inside a transaction, so it follows the commit, and its failure does not
  // undo the delete.
  sql_.Exec("VACUUM");
  LoadCategoriesLocked();
  LoadPhrasesLocked(nextClassId);
  return true;
}

bool PhraseStore::AddPhrase(std::string_view title, std::string_view content, std::string_view file,
                            int classId, std::string* error) {
  std::lock_guard lock(dbMutex_);
  const bool ok = InTransactionLocked(
      [&] {
        int id = 0;
        // `id` is the id SQLite gave the new row, and the team hook receives exactly that id.
        return sql_.Insert("huashu", "title,content,file,class", "?,?,?,?",
                           {title, content, file, std::int64_t{classId}}, &id) &&
               team_tables::AfterPhraseWrite(sql_, id, error);
      },
      error);
  // The reload runs even after a failure. The rollback left the table unchanged, so the list shows
  // what is really stored.
  LoadPhrasesLocked(classId);
  return ok;
}

bool PhraseStore::UpdatePhrase(int id, std::string_view title, std::string_view content,
                               std::string_view file, int classId, int showClassId,
                               std::string* error) {
  std::lock_guard lock(dbMutex_);
  const bool ok = InTransactionLocked(
      [&] {
        // `classId` may move the phrase to another category, while `showClassId` picks the list to
        // reload, usually the one on screen.
        return sql_.Update("huashu", "title=?,content=?,file=?,class=?", "id=?",
                           {title, content, file, std::int64_t{classId}, std::int64_t{id}}) &&
               team_tables::AfterPhraseWrite(sql_, id, error);
      },
      error);
  LoadPhrasesLocked(showClassId);
  // The categories are reloaded too, after any change to a phrase.
  LoadCategoriesLocked();
  return ok;
}

bool PhraseStore::DeletePhrase(int id) {
  std::lock_guard lock(dbMutex_);
  std::string refusal;
  // TellRefusal runs only when the transaction failed, and it returns false.
  return InTransactionLocked(
             [&] {
               return team_tables::BeforePhraseDelete(sql_, id, &refusal) &&
                      sql_.Remove("huashu", "id=?", {std::int64_t{id}});
             },
             &refusal) ||
         TellRefusal(kPhraseNotDeleted, refusal);
}

bool PhraseStore::RestorePhrase(const Phrase& phrase) {
  std::lock_guard lock(dbMutex_);
  // Its old id, unless a phrase added since has taken it.
  const bool taken =
      sql_.Query("select id from huashu where id=?", {std::int64_t{phrase.id}}).Next();
  const std::int64_t classId = phrase.classId;
  std::string refusal;
  // Back in a team category it is a new team phrase.
  return InTransactionLocked(
             [&] {
               int id = 0;
               const bool inserted =
                   taken ? sql_.Insert("huashu", "title,content,file,class", "?,?,?,?",
                                       {phrase.title, phrase.content, phrase.file, classId}, &id)
                         : sql_.Insert("huashu", "id,title,content,file,class", "?,?,?,?,?",
                                       {std::int64_t{phrase.id}, phrase.title, phrase.content,
                                        phrase.file, classId},
                                       &id);
               // The team hook receives the id actually stored, which may differ from phrase.id.
               return inserted && team_tables::AfterPhraseWrite(sql_, id, &refusal);
             },
             &refusal) ||
         TellRefusal(kPhraseNotRestored, refusal);
}

int PhraseStore::AddTargetApp(std::string_view name, std::string_view path, std::string_view cmd) {
  std::lock_guard lock(dbMutex_);
  int id = 0;
  // `follow` and `profile` are not written here, so they stay null until set.
  if (!sql_.Insert("applist", "name,path,cmd", "?,?,?", {name, path, cmd}, &id)) {
    WriteFailed(kAppNotAdded);
    return 0;
  }
  LoadTargetAppsLocked();
  return id;
}

bool PhraseStore::SetTargetAppColumn(int id, std::string_view assignment, std::string_view value,
                                     std::string_view failure) {
  std::lock_guard lock(dbMutex_);
  // `assignment` is one of three fixed texts from the setters, while the value is bound, never
  // spliced into the SQL.
  if (!sql_.Update("applist", assignment, "id=?", {value, std::int64_t{id}})) {
    return WriteFailed(failure);
  }
  LoadTargetAppsLocked();
  return true;
}

bool PhraseStore::SetTargetAppCmd(int id, std::string_view cmd) {
  return SetTargetAppColumn(id, "cmd=?", cmd, kCmdNotSaved);
}

bool PhraseStore::SetTargetAppFollow(int id, bool follow) {
  // The TEXT column stores the words "true" or "false".
  return SetTargetAppColumn(id, "follow=?", follow ? "true" : "false", kFollowNotChanged);
}

bool PhraseStore::SetTargetAppProfile(int id, std::string_view profile) {
  return SetTargetAppColumn(id, "profile=?", profile, kProfileNotSaved);
}

bool PhraseStore::DeleteTargetApp(int id) {
  std::lock_guard lock(dbMutex_);
  // A delete that matches no row is not treated as a failure here.
  if (!sql_.Remove("applist", "id=?", {std::int64_t{id}})) return WriteFailed(kAppNotDeleted);
  LoadTargetAppsLocked();
  return true;
}

bool PhraseStore::ClearTablesLocked() {
  // The team's rows belong to the server: only a pull changes them.
  bool ok = sql_.Exec("DELETE FROM class WHERE uuid IS NULL");
  // Exec runs before `&& ok` is evaluated, so the phrases are cleared even when clearing the
  // categories failed, and the result is false if either failed.
  return sql_.Exec("DELETE FROM huashu WHERE uuid IS NULL") && ok;
}

bool PhraseStore::ClearLibrary() {
  std::lock_guard lock(dbMutex_);
  // There is no transaction here, and VACUUM runs whether or not the clearing succeeded.
  bool ok = ClearTablesLocked();
  sql_.Exec("VACUUM");
  return ok;
}

int PhraseStore::FindOrAddCategoryLocked(std::string_view title, std::string* failure) {
  {
    // `=` uses the column's default binary comparison, so "Work" and "work" are different titles.
    // The first matching row wins.
    ResultCursor cursor = sql_.Query("select * from class where title=?", {title});
    if (cursor.Next()) return cursor.IntColumn("id");
    if (cursor.Failed()) {  // unknown whether it exists: adding could double it
      if (failure) *failure = cursor.Error();
      return 0;
    }
  }
  int id = 0;
  // The insert's result is not checked. On failure `id` stays 0, which callers read as failure,
  // and `failure` is left untouched, so InsertLibraryLocked falls back to the last statement's
  // error.
  sql_.Insert("class", "title", "?", {title}, &id);
  return id;
}

int PhraseStore::FindOrAddCategory(std::string_view title) {
  std::lock_guard lock(dbMutex_);
  return FindOrAddCategoryLocked(title);
}

bool PhraseStore::InsertImported(const Phrase& row) {
  // The caller holds dbMutex_ and a transaction. `row.id` is not written, so SQLite assigns a new
  // one.
  return sql_.Exec("insert into huashu (title,content,file,class) values(?,?,?,?)",
                   {row.title, row.content, row.file, std::int64_t{row.classId}});
}

bool PhraseStore::InTransactionLocked(const std::function<bool()>& work, std::string* error) {
  // Begin, the work and Commit can each fail, and every failure goes through Fail, which rolls
  // back and sets `error`.
  if (!sql_.Begin()) return Fail(error);
  // A reason the work already put into `error` is passed back to Fail, which keeps it. With none,
  // Fail uses the busy message or the last statement's error.
  if (!work()) return Fail(error, error && !error->empty() ? *error : std::string());
  return sql_.Commit() || Fail(error);
}

bool PhraseStore::TellRefusal(std::string_view what, const std::string& refusal) {
  if (failureShell_) {
    // With a connection `refusal` is shown as it is; without one the start-up failure is shown
    // instead.
    failureShell_->ShowToast(notice::kError, std::string(what) + FailureReason(refusal));
  }
  return false;
}

bool PhraseStore::WithConnection(const std::function<bool(SqlRunner&)>& work, bool transaction,
                                 std::string* error) {
  std::lock_guard lock(dbMutex_);
  // Without a transaction, `work`'s answer is returned as it is and `error` is left untouched.
  if (!transaction) return work(sql_);
  return InTransactionLocked([&] { return work(sql_); }, error);
}

bool PhraseStore::Fail(std::string* error, const std::string& failure) {
  // An empty `failure` after a busy error becomes the locked message with the file path, because
  // that says more than SQLite's own text.
  if (error && failure.empty() && sql_.LastErrorWasBusy()) {
    *error = std::string(kBusyFailure) + dataFile_.string();
  } else if (error) {
    *error = FailureReason(failure.empty() ? sql_.LastError() : failure);
  }
  // Rollback is attempted only on an open connection. Every path returns false, so callers can
  // write `return Fail(...)`.
  if (sql_.IsOpen()) sql_.Rollback();
  return false;
}

bool PhraseStore::ImportPhrases(const std::vector<Phrase>& rows, std::string* error) {
  std::lock_guard lock(dbMutex_);
  if (!sql_.Begin()) return Fail(error);
  // The first row that fails rolls back all rows inserted before it.
  for (const Phrase& row : rows) {
    if (!InsertImported(row)) return Fail(error);
  }
  return sql_.Commit() || Fail(error);
}

bool PhraseStore::ImportLibrary(const std::vector<ImportRow>& rows, ImportMode mode,
                                std::string* error) {
  std::lock_guard lock(dbMutex_);
  try {
    // InsertLibraryLocked has already rolled back when it returns false.
    if (!InsertLibraryLocked(rows, mode, error)) return false;
  } catch (const std::bad_alloc&) {
    // Nothing is committed yet: the transaction takes every row back out.
    return Fail(error, "内存不足");
  }
  // Compaction cannot run inside a transaction; it follows the committed clear, when the new
  // rows left much of the cleared space free: rewriting the whole file costs about as much as
  // the import itself.
  const auto pragma = [&](const std::string& name) {
    ResultCursor cursor = sql_.Query("PRAGMA " + name);
    return cursor.Next() ? cursor.IntColumn(name) : 0;
  };
  // Example: 300 free pages out of 1000 gives 1200 > 1000, so the file is compacted. With 200
  // free, 800 is not more than 1000, and it is not.
  if (mode == ImportMode::Replace && pragma("freelist_count") * 4 > pragma("page_count")) {
    sql_.Exec("VACUUM");
  }
  return true;
}

bool PhraseStore::InsertLibraryLocked(const std::vector<ImportRow>& rows, ImportMode mode,
                                      std::string* error) {
  if (!sql_.Begin()) return Fail(error);
  // Clearing inside the transaction means a later failure brings the cleared rows back.
  if (mode == ImportMode::Replace && !ClearTablesLocked()) return Fail(error);
  if (mode == ImportMode::Append) {
    // Rows added to a damaged file could be lost with it, or make the damage worse.
    ResultCursor check = sql_.Query("PRAGMA quick_check(1)");
    // quick_check(1) returns at most one row, "ok" when nothing is wrong. With no row the cursor's
    // error text is used, which never equals "ok", so the import stops.
    const std::string verdict = check.Next() ? check.TextColumn("quick_check") : check.Error();
    if (verdict != "ok") return Fail(error, std::string(kDamaged) + "完整性检查未通过：" + verdict);
  }

  // Each distinct title is resolved once, in order of first appearance.
  std::unordered_map<std::string_view, int> ids;
  for (const ImportRow& row : rows) {
    if (ids.contains(row.category)) continue;
    std::string failure;
    int id = FindOrAddCategoryLocked(row.category, &failure);
    // 0 means either a failed read, which fills `failure`, or a failed insert, which leaves it
    // empty so Fail uses the last statement's error.
    if (id == 0) return Fail(error, failure);
    ids.emplace(row.category, id);
  }
  for (const ImportRow& row : rows) {
    // at() finds every title, because the first loop resolved each one or returned.
    if (!InsertImported({0, row.title, row.content, row.file, ids.at(row.category)})) {
      return Fail(error);
    }
  }
  return sql_.Commit() || Fail(error);
}

std::vector<Phrase> PhraseStore::ExportPhrases(std::string* error) {
  std::lock_guard lock(dbMutex_);
  std::vector<Phrase> rows;
  std::string failure;
  // On failure ReadAll returns no rows, and `error` is set only when the caller passed one.
  if (!ReadAll(sql_.Query("select * from huashu ORDER BY class ASC"), rows, failure, ReadPhrase) &&
      error) {
    *error = FailureReason(failure);
  }
  return rows;
}

std::string PhraseStore::CategoryTitle(int id, std::string* error) {
  std::lock_guard lock(dbMutex_);
  ResultCursor cursor = sql_.Query("select * from class where id=?", {std::int64_t{id}});
  if (cursor.Next()) return cursor.TextColumn("title");
  // A missing row with no failure gives the empty text and leaves `error` untouched.
  if (cursor.Failed() && error) *error = FailureReason(cursor.Error());
  return {};
}

int PhraseStore::PhraseCount(int classId, std::string* error) {
  std::lock_guard lock(dbMutex_);
  ResultCursor cursor =
      sql_.Query("select count(*) as phrases from huashu where class=?", {std::int64_t{classId}});
  // count(*) always yields one row when the statement runs, so no row means it failed.
  if (cursor.Next()) return cursor.IntColumn("phrases");
  if (error) *error = FailureReason(cursor.Error());
  return 0;
}

void PhraseStore::KeepSearchCopy() {
  std::lock_guard lock(dbMutex_);
  // The flag only selects the search path; SearchCopy's Refresh decides when the copy is reread.
  keepSearchCopy_ = true;
}

std::optional<bool> PhraseStore::ChangedElsewhere() {
  // try_to_lock returns at once instead of waiting while another thread holds the connection.
  std::unique_lock lock(dbMutex_, std::try_to_lock);
  if (!lock) return std::nullopt;
  if (!sql_.IsOpen()) return false;
  const std::int64_t version = sql_.DataVersion();
  // A negative version, meaning it could not be read, counts as no change. Example: seen 5, read 6
  // returns true and stores 6, and the next call reading 6 returns false.
  if (version < 0 || version == seenDataVersion_) return false;
  seenDataVersion_ = version;
  return true;
}

MatchResultSet PhraseStore::SearchPhrases(std::string_view keyword) {
  MatchResultSet result;
  result.keyword = keyword;
  // The keyword is bound, so quotes in it are plain text, while "%" and "_" in it still act
  // as LIKE wildcards.
  const std::string pattern = "%" + result.keyword + "%";
  std::lock_guard lock(dbMutex_);
  // The copy is used only while a connection is open; otherwise the direct query fails, and
  // FailureReason gives the start-up error.
  if (keepSearchCopy_ && sql_.IsOpen()) {
    // When Refresh fails it has filled result.error, and matches stay empty.
    if (searchCopy_.Refresh(sql_, &result.error)) result.matches = searchCopy_.Search(pattern);
    return result;
  }
  ResultCursor cursor =
      sql_.Query("select * from huashu where content like ? or title like ?", {pattern, pattern});
  while (cursor.Next()) {
    // Each match lists title, content, file and id, in that order, not in a Phrase's field order.
    result.matches.push_back({cursor.TextColumn("title"), cursor.TextColumn("content"),
                              cursor.TextColumn("file"), cursor.IntColumn("id")});
  }
  if (cursor.Failed()) {
    // Matches read before the failure are dropped, so a failed search never looks like a shorter
    // result.
    result.matches.clear();
    result.error = FailureReason(cursor.Error());
  }
  return result;
}

}  // namespace velquo
