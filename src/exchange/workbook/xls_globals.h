#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "exchange/workbook/biff_records.h"
#include "exchange/workbook/biff_text.h"

namespace velquo {

// What a binary workbook's globals substream says that reading its sheets needs.
struct XlsGlobals {
  std::unique_ptr<BiffText> text;
  std::vector<std::string> sheetNames;      // worksheets only, in workbook order
  std::vector<std::uint32_t> sheetOffsets;  // of each worksheet's BOF record
  std::vector<std::uint32_t> partOffsets;   // of every sheet's BOF record, charts and macros too
  std::vector<bool> dateXfs;                // by cell format (XF) index
  bool date1904 = false;
  std::optional<std::uint64_t> sstOffset;  // of the shared string table's record
};

// Reads the globals from the start of the workbook stream: the BIFF version, code page, date
// system, number formats, cell formats, sheets and where the shared strings are. Memory
// follows the records read; nothing is sized from counts the file declares. False with a
// reason when the workbook cannot be read (encrypted, damaged, an unknown code page).
bool ReadXlsGlobals(BiffRecordStream& stream, XlsGlobals* globals, std::string* error);

}  // namespace velquo
