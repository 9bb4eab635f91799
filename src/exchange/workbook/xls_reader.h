#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "exchange/workbook/biff_records.h"
#include "exchange/workbook/shared_string_refs.h"
#include "exchange/workbook/sheet_cells.h"
#include "exchange/workbook/xls_globals.h"

namespace velquo {

// Reads binary .xls workbooks (BIFF8 of Excel 97 to 2003, BIFF5 of Excel 5 and 95) record by
// record from the compound file. Memory follows the texts kept (the sheet's kept columns),
// never the sizes or counts the file declares; a record that is cut short, an index past
// what the file holds or a text longer than a cell can is refused with the row it concerns.
class XlsReader {
 public:
  // False with a reason in `error` when the file is not a readable .xls workbook; the reason
  // is "不是有效的xls工作簿" exactly when the file is no compound file with a workbook stream.
  bool Open(const std::string& path, std::string* error);
  const std::vector<std::string>& SheetNames() const { return globals_.sheetNames; }
  bool ReadSheet(int index, SheetCells* cells, std::string* error);

 private:
  class SheetWalk;

  // Puts the strings the walk's references name into its cells (in one pass over the table)
  // and checks every index, including the highest one of the columns not kept.
  bool ResolveSharedStrings(SheetWalk& walk);
  // Whether the sheet starting at `start` ends (`end`, past its EOF record) where the next
  // sheet of the stream begins, or at the stream's end before nothing but zero padding.
  bool EndsWhereNextPartBegins(std::uint32_t start, std::uint64_t end);

  BiffRecordStream stream_;
  XlsGlobals globals_;
};

}  // namespace velquo
