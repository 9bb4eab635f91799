#pragma once

#include <string>
#include <vector>

#include "exchange/workbook/sheet_cells.h"
#include "exchange/workbook/xlsx_sheet.h"

struct zip;

namespace velquo {

// Reads .xlsx workbooks: the zip container through libzip, each part streamed through expat
// (see ReadXmlPart). Memory follows the texts kept (the sheet's kept columns) and time the size
// of the parts; a part that is not well-formed XML or ends before its closing tags, a workbook
// that claims cells outside a sheet's limits, names shared strings it lacks or holds a text
// longer than a cell can is refused with the row it concerns.
class XlsxReader {
 public:
  XlsxReader() = default;
  ~XlsxReader();
  XlsxReader(const XlsxReader&) = delete;
  XlsxReader& operator=(const XlsxReader&) = delete;

  // False with a reason in `error` when the file is not a readable .xlsx workbook.
  bool Open(const std::string& path, std::string* error);
  const std::vector<std::string>& SheetNames() const { return sheetNames_; }
  bool ReadSheet(int index, SheetCells* cells, std::string* error);

 private:
  bool ReadWorkbook(std::string* error);
  bool ReadStyles(const std::string& partName, std::string* error);
  // Puts the strings the sheet's references name into `cells` (in one pass over the part) and
  // checks every string's length and every index.
  bool ResolveSharedStrings(XlsxSheetHandler& sheet, SheetCells* cells, std::string* error);

  zip* archive_ = nullptr;
  std::vector<std::string> sheetNames_;
  std::vector<std::string> sheetParts_;  // empty for a sheet whose relationship is missing
  std::vector<std::string> sheetRelIds_;
  std::string sharedStringsPart_;
  std::vector<bool> dateStyles_;  // by cell style index
  bool date1904_ = false;
};

}  // namespace velquo
