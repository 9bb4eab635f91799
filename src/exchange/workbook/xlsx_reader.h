#pragma once

#include <optional>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/workbook/sheet_cells.h"

struct zip;

namespace velquo {

// Reads .xlsx workbooks: the zip container through libzip, each part through pugixml, the
// worksheets, shared strings and styles streamed element by element. Memory follows the texts
// kept (the sheet's kept columns) and time the size of the parts; a workbook that claims cells
// outside a sheet's limits, names shared strings it lacks or holds a text longer than a cell
// can is refused with the row it concerns.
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
  // A cell of a kept column that names a shared string, and that string once read.
  struct SharedRef {
    int row = 0, col = 0;
    std::size_t index = 0;
    std::string text;
  };

  bool ReadWorkbook(std::string* error);
  void ReadStyles(const std::string& partName);
  // Reads the strings the references name (in one pass over the part), checks every string's
  // length and every index, and leaves the references ordered by row and column.
  bool ResolveSharedStrings(std::vector<SharedRef>* refs, const SharedRef& otherMax,
                            std::string* error);
  // The text of a cell that is not a shared string; none for a cell without a value.
  std::optional<std::string> CellText(pugi::xml_node cell, std::string_view type) const;

  zip* archive_ = nullptr;
  std::vector<std::string> sheetNames_;
  std::vector<std::string> sheetParts_;
  std::string sharedStringsPart_;
  std::vector<bool> dateStyles_;  // by cell style index
  bool date1904_ = false;
};

}  // namespace velquo
