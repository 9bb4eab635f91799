// The .xlsx reader fed the input as the workbook file: every sheet read, whatever the zip
// container and the XML parts claim.
#include <string_view>

#include "exchange/workbook/xlsx_reader.h"
#include "read_workbook.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  velquo::fuzz::ReadWorkbook<velquo::XlsxReader>(
      std::string_view(reinterpret_cast<const char*>(bytes), size));
  return 0;
}
