#pragma once

#include <string>
#include <vector>

#include "exchange/sheet_cells.h"

struct zip;

namespace velquo {

// Reads .xlsx workbooks: the zip container through libzip, each part through pugixml, the
// worksheets and the shared strings streamed element by element.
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
  void ReadStyles(const std::string& partName);
  bool ReadSharedStrings(std::string* error);

  zip* archive_ = nullptr;
  std::vector<std::string> sheetNames_;
  std::vector<std::string> sheetParts_;
  std::string sharedStringsPart_;
  bool sharedStringsRead_ = false;
  std::vector<std::string> sharedStrings_;
  std::vector<bool> dateStyles_;  // by cell style index
  bool date1904_ = false;
};

}  // namespace velquo
