#pragma once

#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "store/match_result_set.h"
#include "store/phrase_cache.h"
#include "store/records.h"
#include "store/sql_runner.h"

namespace velquo {

class Shell;

// A row of an imported workbook: the category by title, then the phrase's columns.
struct ImportRow {
  std::string category;
  std::string title;
  std::string content;
  std::string file;
};

enum class ImportMode {
  Append,   // keep the library, reuse categories with the same title
  Replace,  // the library afterwards holds exactly the imported rows and their categories
};

// The only access to the database file `data`. One connection stays open for the run; every
// call is serialised on it, so a worker may search while the UI thread writes. Store
// operations report no failure to the agent: a failing statement leaves the database as it
// was and the lists are reloaded as usual.
class PhraseStore {
 public:
  static constexpr std::string_view kFileName = "data";

  PhraseStore() = default;
  PhraseStore(const PhraseStore&) = delete;
  PhraseStore& operator=(const PhraseStore&) = delete;

  // Opens `dataDir`/data (creating the file when missing), creates the tables, seeds empty
  // ones and loads the categories, the first category's phrases and the target applications.
  // A file that exists but cannot be opened as SQLite is left untouched: false, and
  // StartUpError() tells why while the lists stay empty.
  bool StartUp(const std::filesystem::path& dataDir);
  bool IsOpen() const;
  const std::filesystem::path& DataFile() const { return dataFile_; }
  // "数据文件无法打开：" + path after a failed start-up; empty otherwise.
  std::string StartUpError() const;
  // Shows the start-up failure as an error notice, once per run; false when there is none
  // (or it was shown before).
  bool ReportStartUpError(Shell& shell);

  // Copies of the loaded lists (each in ascending id order).
  PhraseCache Cache() const;
  std::vector<Category> Categories() const;
  std::vector<Phrase> Phrases() const;
  int PhrasesClassId() const;
  std::vector<TargetApp> TargetApps() const;

  void LoadCategories();
  void LoadPhrases(int classId);
  void LoadTargetApps();

  // The new category becomes the loaded one (its phrase list, empty); 0 when the insert failed.
  int AddCategory(std::string_view title);
  void RenameCategory(int id, std::string_view title);
  // Deletes the category and every phrase in it and compacts the file; then loads the
  // categories and the phrases of `nextClassId`, chosen by the caller.
  void DeleteCategory(int id, int nextClassId);
  void AddPhrase(std::string_view title, std::string_view content, std::string_view file,
                 int classId);
  // Loads the phrases of `showClassId`, then the categories.
  void UpdatePhrase(int id, std::string_view title, std::string_view content,
                    std::string_view file, int classId, int showClassId);
  // Reloads nothing; the caller does.
  void DeletePhrase(int id);

  // `follow` stays unset; 0 when the insert failed.
  int AddTargetApp(std::string_view name, std::string_view path, std::string_view cmd);
  void SetTargetAppCmd(int id, std::string_view cmd);
  void SetTargetAppFollow(int id, bool follow);
  void DeleteTargetApp(int id);

  // Empties `class` and `huashu` (not `applist`) and compacts the file.
  bool ClearLibrary();
  // The id of the first category titled exactly `title` (case-sensitive), adding one when
  // there is none; 0 when that fails.
  int FindOrAddCategory(std::string_view title);
  // Inserts the phrases (their `classId`, ignoring `id`) in one transaction; all or nothing.
  bool ImportPhrases(const std::vector<Phrase>& rows, std::string* error = nullptr);
  // A whole import as one transaction: with Replace the library is emptied first; each
  // distinct category title is resolved once (FindOrAddCategory), then every row is inserted.
  // Any failure rolls everything back and leaves the library as it was. The caller reloads.
  bool ImportLibrary(const std::vector<ImportRow>& rows, ImportMode mode,
                     std::string* error = nullptr);
  // Every phrase, grouped by ascending category id.
  std::vector<Phrase> ExportPhrases();
  // The title of category `id`, or the empty text when there is none.
  std::string CategoryTitle(int id);

  // Every phrase whose title or content contains `keyword` by SQL LIKE (ASCII case folded,
  // "%" and "_" act as wildcards), in table order. The set carries `keyword`.
  MatchResultSet SearchPhrases(std::string_view keyword);

 private:
  std::vector<Category> QueryCategories();
  std::vector<Phrase> QueryPhrases(std::string_view sql, std::initializer_list<SqlValue> params);
  void LoadCategoriesLocked();
  void LoadPhrasesLocked(int classId);
  void LoadTargetAppsLocked();
  void CreateTables();
  void Seed(bool inTransaction);
  bool TableIsEmpty(std::string_view table);
  int FindOrAddCategoryLocked(std::string_view title);
  bool InsertImported(const Phrase& row);
  bool ClearTablesLocked();
  bool Fail(std::string* error);

  mutable std::mutex dbMutex_;  // the connection
  SqlRunner sql_;
  std::filesystem::path dataFile_;
  std::string startUpError_;
  bool startUpErrorShown_ = false;

  mutable std::mutex cacheMutex_;  // the loaded lists
  PhraseCache cache_;
};

}  // namespace velquo
