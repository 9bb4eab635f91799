// The .xlsx reader fed the input as the workbook file: every sheet read, whatever the zip
// container and the XML parts claim.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "exchange/sheet_cells.h"
#include "exchange/xlsx_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  // An in-memory file, so that no input touches the disk.
  static const int fd = memfd_create("workbook.xlsx", 0);
  if (fd < 0 || ftruncate(fd, 0) != 0 || pwrite(fd, bytes, size, 0) != static_cast<ssize_t>(size)) {
    std::abort();
  }
  static const std::string path = "/proc/self/fd/" + std::to_string(fd);
  velquo::XlsxReader reader;
  std::string error;
  if (!reader.Open(path, &error)) return 0;
  for (int i = 0; i < static_cast<int>(reader.SheetNames().size()); ++i) {
    velquo::SheetCells cells(3);
    reader.ReadSheet(i, &cells, &error);
  }
  return 0;
}
