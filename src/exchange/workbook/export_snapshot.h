#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "store/phrase_store.h"

namespace velquo {

// One data row of the phrase workbook: category title, keywords, content, files. The same
// shape the store imports.
using WorkbookRow = ImportRow;

// The library as the export writes it, taken aside so that pressing "export" needs no query:
// rebuilt when the data page is shown and after every import.
class ExportSnapshot {
 public:
  // Every phrase grouped by ascending category id, with its category's title (empty when the
  // category row is missing). A library that could not be read whole gives no rows and sets
  // `error`.
  static std::vector<WorkbookRow> Build(PhraseStore& store, std::string* error = nullptr);

  // Replaces the snapshot as a whole, also by an empty one when the library is empty.
  void Rebuild(PhraseStore& store);
  // Why the last rebuild could not read the library; empty when it could.
  std::string Error() const;
  // The rows as last built; a rebuild meanwhile does not change them.
  std::shared_ptr<const std::vector<WorkbookRow>> Rows() const;

 private:
  mutable std::mutex mutex_;
  std::shared_ptr<const std::vector<WorkbookRow>> rows_ =
      std::make_shared<std::vector<WorkbookRow>>();
  std::string error_;
};

}  // namespace velquo
