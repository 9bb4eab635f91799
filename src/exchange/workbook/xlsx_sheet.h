#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/workbook/shared_string_refs.h"
#include "exchange/workbook/sheet_cells.h"
#include "exchange/workbook/xlsx_string_item.h"
#include "exchange/workbook/xml_part_reader.h"

namespace velquo {

// Reads the cells of one worksheet part (worksheet, sheetData, row, c of the SpreadsheetML
// namespace; everything else is skipped with what it holds) into `cells`. Cells naming shared
// strings are collected instead, for a single pass over the shared strings afterwards.
class XlsxSheetHandler : public XmlPartHandler {
 public:
  XlsxSheetHandler(SheetCells* cells, const std::vector<bool>& dateStyles, bool date1904)
      : cells_(cells), dateStyles_(dateStyles), date1904_(date1904) {}

  bool StartElement(std::string_view uri, std::string_view local, const char** attributes) override;
  bool EndElement(std::string_view uri, std::string_view local) override;
  bool Text(std::string_view text) override;

  // Why the read was stopped.
  const std::string& Error() const { return error_; }
  // The row being read (0 before the first), for messages.
  int Row() const { return row_ < 0 ? 0 : row_; }
  bool SawWorksheet() const { return sawWorksheet_; }

  SharedStringRefs refs;

 private:
  enum class Level { Worksheet, SheetData, Row, Cell, Value, Item };

  bool StartRow(const char** attributes);
  bool StartCell(const char** attributes);
  bool EndCell();
  bool Fail(std::string error);

  SheetCells* cells_;
  const std::vector<bool>& dateStyles_;
  bool date1904_;
  std::vector<Level> levels_;  // the elements open that are read
  int skipped_ = 0;            // depth inside an element that is not read
  bool sawWorksheet_ = false;
  int row_ = -1;
  int col_ = -1;
  // The cell being read.
  std::string type_;
  std::size_t style_ = 0;
  bool hasValue_ = false;
  bool hasItem_ = false;
  std::string value_;
  StringItemText item_;
  std::string error_;
};

}  // namespace velquo
