#pragma once

#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "store/match_result_set.h"
#include "store/phrase_cache.h"
#include "store/records.h"
#include "store/search_copy.h"
#include "store/sql_runner.h"
#include "store/use_stats.h"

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

// How a program opens the library.
enum class OpenMode {
  // The desktop: a missing file is created; missing tables are created and empty ones seeded.
  StartUp,
  // A program that writes the library (import): a missing file is created and seeded as at
  // start-up; an existing one must be whole (every table with its columns) and is not seeded.
  Write,
  // A program that only reads it (list, search, export): the directory and the file must exist
  // and be whole; nothing is created, seeded or written.
  Read,
};

// The only access to the database file `data`. One connection stays open for the run; every
// call is serialised on it, so a worker may search while the UI thread writes. A failing
// write leaves the database as it was and says so (false, or id 0); a refused add, rename, set
// or delete also leaves the loaded lists as they were. A failing read is never taken for
// fewer rows: the reader says so (false, an error text) and holds no partial rows.
class PhraseStore {
 public:
  static constexpr std::string_view kFileName = "data";

  PhraseStore() = default;
  PhraseStore(const PhraseStore&) = delete;
  PhraseStore& operator=(const PhraseStore&) = delete;

  // Opens `dataDir`/data as `mode` says. A file that exists but cannot be opened as SQLite, or
  // that `mode` finds damaged, is left untouched: false, and StartUpError() tells why.
  bool Open(const std::filesystem::path& dataDir, OpenMode mode = OpenMode::StartUp);
  // Open, then loads the categories, the first category's phrases and the target
  // applications; the lists stay empty when the file could not be opened.
  bool StartUp(const std::filesystem::path& dataDir);
  // Failed loads of the lists (the windows would otherwise show an empty list) and refused
  // category, phrase-delete and target-application writes are shown to the agent as error
  // notices on `shell` (AddPhrase and UpdatePhrase give the reason to their caller); null
  // stops it.
  void ReportFailuresTo(Shell* shell);
  bool IsOpen() const;
  const std::filesystem::path& DataFile() const { return dataFile_; }
  // "数据文件无法打开：" + path after a failed start-up (a file held by another program past
  // the busy timeout says so, "locked"); empty otherwise.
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

  // Each replaces its list; when the read fails the list is left empty, `error` gets the
  // reason and the answer is false.
  bool LoadCategories(std::string* error = nullptr);
  bool LoadPhrases(int classId, std::string* error = nullptr);
  bool LoadTargetApps(std::string* error = nullptr);

  // The new category becomes the loaded one (its phrase list, empty); 0 when the insert failed.
  int AddCategory(std::string_view title);
  // Then loads the categories.
  bool RenameCategory(int id, std::string_view title);
  // Deletes the category and every phrase in it and compacts the file; then loads the
  // categories and the phrases of `nextClassId`, chosen by the caller.
  bool DeleteCategory(int id, int nextClassId);
  // Then loads the phrases of `classId`. False when the phrase could not be written (a full
  // disk, a read-only file); `error` says why.
  bool AddPhrase(std::string_view title, std::string_view content, std::string_view file,
                 int classId, std::string* error = nullptr);
  // Loads the phrases of `showClassId`, then the categories. False, with `error`, as AddPhrase.
  bool UpdatePhrase(int id, std::string_view title, std::string_view content, std::string_view file,
                    int classId, int showClassId, std::string* error = nullptr);
  // Reloads nothing; the caller does.
  bool DeletePhrase(int id);
  // Puts a deleted phrase back as it was, under its old id when that is still free. Reloads
  // nothing.
  bool RestorePhrase(const Phrase& phrase);

  // Each then loads the target applications. `follow` stays unset; 0 when the insert failed.
  int AddTargetApp(std::string_view name, std::string_view path, std::string_view cmd);
  bool SetTargetAppCmd(int id, std::string_view cmd);
  bool SetTargetAppFollow(int id, bool follow);
  bool SetTargetAppProfile(int id, std::string_view profile);
  bool DeleteTargetApp(int id);

  // Empties `class` and `huashu` (not `applist`) and compacts the file.
  bool ClearLibrary();
  // The id of the first category titled exactly `title` (case-sensitive), adding one when
  // there is none; 0 when that fails.
  int FindOrAddCategory(std::string_view title);
  // Inserts the phrases (their `classId`, ignoring `id`) in one transaction; all or nothing.
  bool ImportPhrases(const std::vector<Phrase>& rows, std::string* error = nullptr);
  // A whole import as one transaction: with Replace the library is emptied first; each
  // distinct category title is resolved once (FindOrAddCategory), then every row is inserted.
  // Any failure rolls everything back and leaves the library as it was. Rows are not added to
  // a file that fails SQLite's quick check. The caller reloads.
  bool ImportLibrary(const std::vector<ImportRow>& rows, ImportMode mode,
                     std::string* error = nullptr);
  // Every phrase, grouped by ascending category id. When the read fails `error` gets the
  // reason (never empty) and no rows come back.
  std::vector<Phrase> ExportPhrases(std::string* error = nullptr);
  // The title of category `id`, or the empty text when there is none (or the read failed,
  // which sets `error`).
  std::string CategoryTitle(int id, std::string* error = nullptr);
  // The number of phrases in category `classId`; 0 with `error` set when the read failed.
  int PhraseCount(int classId, std::string* error = nullptr);

  // Every phrase whose title or content contains `keyword` by SQL LIKE (ASCII case folded,
  // "%" and "_" act as wildcards), in table order. The set carries `keyword`, and `error`
  // (with no matches) when the search failed.
  MatchResultSet SearchPhrases(std::string_view keyword);
  // For a program that searches again and again (the desktop): searches then read a copy of
  // the phrases kept in memory, refreshed after any change to the file. A one-off search
  // (the command line) is faster straight from the file.
  void KeepSearchCopy();
  // Whether another connection (the command line's import, say) committed a change to the file
  // since the file was opened or since the last call; this connection's own writes do not
  // count. False when the file is not open; nothing (ask again later) while another thread
  // of ours uses the connection, so a caller on the UI thread never waits for a long write.
  std::optional<bool> ChangedElsewhere();

  // Keyboard search's tables (phrase_store_usage.cpp).
  // Raised by every insert, update and delete of a phrase, whichever program made it (a
  // trigger keeps it); -1 with `error` when it cannot be read.
  std::int64_t PhraseVersion(std::string* error = nullptr);
  // One more use of phrase `id` on `day` (days since 1970); false when not stored.
  bool RecordUse(int id, std::int64_t day);
  // Uses per phrase from `firstDay` on; false with `error` when the read failed.
  bool UsesSince(std::int64_t firstDay, std::unordered_map<int, int>* uses, std::string* error);
  // Each phrase's uses from `firstDay` on: the `top` most used and every phrase not used, read
  // in one statement so that no phrase is in both. A library no program of this version has
  // started yet has counted nothing: every phrase is unused.
  PhraseUseStats UseStats(std::int64_t firstDay, std::size_t top);
  // Settings that outlive a run (the keyboard-search hotkey); none when never set.
  std::optional<std::string> Setting(std::string_view name);
  bool SetSetting(std::string_view name, std::string_view value);

  // For the team library's own tables: runs `work` on the connection, serialised with every
  // other call; with `transaction` inside one write transaction, committed when `work` returns
  // true and rolled back otherwise (`error` then says why). The loaded lists are not reloaded.
  bool WithConnection(const std::function<bool(SqlRunner&)>& work, bool transaction,
                      std::string* error = nullptr);

 private:
  bool LoadCategoriesLocked(std::string* error = nullptr);
  bool LoadPhrasesLocked(int classId, std::string* error = nullptr);
  bool LoadTargetAppsLocked(std::string* error = nullptr);
  // The reason to give for a failed statement: its error, or the start-up failure when
  // there is no connection.
  std::string FailureReason(const std::string& statementError) const;
  // Gives the reason of a failed list load and tells the agent; always false.
  bool ReadFailed(const std::string& failure, std::string* error);
  // Tells the agent `what` was not stored, and the last statement's reason; always false.
  bool WriteFailed(std::string_view what);
  // One column of an `applist` row (`assignment` is "column=?"), then the applications
  // reloaded; `failure` names what was not stored.
  bool SetTargetAppColumn(int id, std::string_view assignment, std::string_view value,
                          std::string_view failure);
  void CreateTables();
  // The first table or column the library lacks, as a reason; empty when it has them all.
  std::string MissingPart();
  void CreateUsageTables();
  void Seed(bool inTransaction);
  bool TableIsEmpty(std::string_view table);
  int FindOrAddCategoryLocked(std::string_view title, std::string* failure = nullptr);
  bool InsertImported(const Phrase& row);
  bool ClearTablesLocked();
  // ImportLibrary's transaction: false, rolled back, on any failure.
  bool InsertLibraryLocked(const std::vector<ImportRow>& rows, ImportMode mode, std::string* error);
  // Runs `work` in one write transaction; on false rolls back and `error` keeps the reason
  // `work` gave it, or gets the last statement's error.
  bool InTransactionLocked(const std::function<bool()>& work, std::string* error);
  // Tells the agent `what` was not stored, and why; always false.
  bool TellRefusal(std::string_view what, const std::string& refusal);
  // Rolls back; `error` gets `failure`, or the last statement's error when that is empty.
  bool Fail(std::string* error, const std::string& failure = {});

  mutable std::mutex dbMutex_;  // the connection
  SqlRunner sql_;
  std::filesystem::path dataFile_;
  std::string startUpError_;
  bool startUpErrorShown_ = false;
  Shell* failureShell_ = nullptr;
  bool keepSearchCopy_ = false;
  SearchCopy searchCopy_;
  std::int64_t seenDataVersion_ = -1;

  mutable std::mutex cacheMutex_;  // the loaded lists
  PhraseCache cache_;
};

}  // namespace velquo
