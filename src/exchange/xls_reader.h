#pragma once

#include <string>
#include <vector>

#include "exchange/sheet_cells.h"

namespace velquo {

// Reads binary .xls workbooks (BIFF5/BIFF8) through freexl; boolean and error cells, which
// freexl gives as the numbers 1 and 0, are told apart from its own reading of the records.
class XlsReader {
 public:
  XlsReader() = default;
  ~XlsReader();
  XlsReader(const XlsReader&) = delete;
  XlsReader& operator=(const XlsReader&) = delete;

  bool Open(const std::string& path, std::string* error);
  const std::vector<std::string>& SheetNames() const { return sheetNames_; }
  bool ReadSheet(int index, SheetCells* cells, std::string* error);

 private:
  std::string path_;
  const void* handle_ = nullptr;
  std::vector<std::string> sheetNames_;
};

}  // namespace velquo
