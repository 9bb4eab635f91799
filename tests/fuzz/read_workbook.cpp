#include "read_workbook.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "exchange/sheet_cells.h"
#include "exchange/xlsx_reader.h"

namespace velquo::fuzz {

void ReadWorkbook(std::string_view bytes) {
  static const int fd = memfd_create("workbook.xlsx", 0);
  if (fd < 0 || ftruncate(fd, 0) != 0 ||
      pwrite(fd, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size())) {
    std::abort();
  }
  static const std::string path = "/proc/self/fd/" + std::to_string(fd);
  XlsxReader reader;
  std::string error;
  if (!reader.Open(path, &error)) return;
  for (int i = 0; i < static_cast<int>(reader.SheetNames().size()); ++i) {
    // Import keeps the first three columns.
    SheetCells cells(3);
    reader.ReadSheet(i, &cells, &error);
  }
}

}  // namespace velquo::fuzz
