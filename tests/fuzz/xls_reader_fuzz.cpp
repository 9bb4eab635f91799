// The .xls reader fed the input as the workbook file: the compound file's sector chains, the
// workbook stream's records and the boolean and error cells read beside the library's own
// reading, whatever the tables and records claim.
#include <string_view>

#include "exchange/xls_reader.h"
#include "read_workbook.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  velquo::fuzz::ReadWorkbook<velquo::XlsReader>(
      std::string_view(reinterpret_cast<const char*>(bytes), size));
  return 0;
}
