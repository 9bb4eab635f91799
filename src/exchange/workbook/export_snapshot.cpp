/*
 * Builds the export's rows from the store and keeps the last result behind a mutex, handing
 * readers a shared pointer so a rebuild never changes rows they already hold.
 */
#include "exchange/workbook/export_snapshot.h"

#include <unordered_map>

#include "exchange/workbook/remove_duplicates.h"

namespace velquo {

std::vector<WorkbookRow> ExportSnapshot::Build(PhraseStore& store, std::string* error) {
  std::string failure;
  std::vector<Phrase> phrases = store.ExportPhrases(&failure);
  std::vector<int> categoryIds;
  categoryIds.reserve(phrases.size());
  for (const Phrase& phrase : phrases) categoryIds.push_back(phrase.classId);
  // Each category's title is then asked for once, however many phrases share it.
  RemoveDuplicates(categoryIds);
  std::unordered_map<int, std::string> titles;
  for (int id : categoryIds) titles.emplace(id, store.CategoryTitle(id, &failure));
  // failure is shared by the phrase query and every title lookup; when it is non-empty afterwards,
  // all rows are dropped.
  if (!failure.empty()) {
    if (error) *error = failure;
    return {};
  }

  std::vector<WorkbookRow> rows;
  rows.reserve(phrases.size());
  for (Phrase& phrase : phrases) {
    rows.push_back({titles[phrase.classId], std::move(phrase.title), std::move(phrase.content),
                    std::move(phrase.file)});
  }
  return rows;
}

void ExportSnapshot::Rebuild(PhraseStore& store) {
  std::string error;
  // The store is read before locking, so Rows and Error are not held up during the query.
  auto rows = std::make_shared<const std::vector<WorkbookRow>>(Build(store, &error));
  std::lock_guard lock(mutex_);
  rows_ = std::move(rows);
  error_ = std::move(error);
}

std::string ExportSnapshot::Error() const {
  std::lock_guard lock(mutex_);
  return error_;
}

std::shared_ptr<const std::vector<WorkbookRow>> ExportSnapshot::Rows() const {
  std::lock_guard lock(mutex_);
  return rows_;
}

}  // namespace velquo
