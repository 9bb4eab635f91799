// The .xls reader fed the input as the workbook file: the compound file's sector chains, the
// workbook stream's records, strings continued across records and the shared string table,
// whatever the tables, lengths and indexes claim.
#include <string_view>

#include "exchange/workbook/xls_reader.h"
#include "read_workbook.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  velquo::fuzz::ReadWorkbook<velquo::XlsReader>(
      std::string_view(reinterpret_cast<const char*>(bytes), size));
  return 0;
}
