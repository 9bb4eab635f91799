#pragma once

#include <string>
#include <string_view>

#include "exchange/workbook/sheet_cells.h"

namespace velquo::fuzz {

// The path of a file holding `bytes`, kept in memory so that no input touches the disk. Each
// call replaces the content of the one file.
const std::string& InMemoryFile(std::string_view bytes);

// Reads every sheet of the workbook `bytes` with `Reader` (the .xlsx or the .xls reader).
template <typename Reader>
void ReadWorkbook(std::string_view bytes) {
  Reader reader;
  std::string error;
  if (!reader.Open(InMemoryFile(bytes), &error)) return;
  for (int i = 0; i < static_cast<int>(reader.SheetNames().size()); ++i) {
    // Import keeps the first three columns.
    SheetCells cells(3);
    reader.ReadSheet(i, &cells, &error);
  }
}

}  // namespace velquo::fuzz
