/*
 * Turns the sheets of a binary .xls workbook into cell texts. Open hands the file to freexl and
 * caches the sheet names. ReadSheet selects one sheet, visits every row and column within its
 * dimensions, and stores each non-null cell's text in SheetCells. freexl gives boolean and error
 * cells as integers, so ReadSheet also reads the file's BOOLERR records for that sheet itself and
 * overrides the matching integer cells. ReadSheet relies on a successful Open, which sets both the
 * handle and the stored path.
 */
#include "exchange/xls_reader.h"

#include <freexl.h>

#include <algorithm>
#include <cstring>
#include <tuple>

#include "exchange/cell_escape.h"
#include "exchange/cell_text.h"
#include "exchange/compound_file.h"

namespace velquo {

namespace {

// Integers and doubles go through NumberCellText. freexl gives dates, datetimes and times as ISO
// text, which is parsed back into parts and written by DateCellText, and text that does not parse
// gives an empty cell.
std::string CellText(const FreeXL_CellValue& cell) {
  switch (cell.type) {
    case FREEXL_CELL_INT:
      return NumberCellText(cell.value.int_value);
    case FREEXL_CELL_DOUBLE:
      return NumberCellText(cell.value.double_value);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
      return cell.value.text_value != nullptr ? cell.value.text_value : "";
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME: {
      DateTimeParts date;
      if (cell.value.text_value == nullptr || !ParseIsoDateTime(cell.value.text_value, &date)) {
        return "";
      }
      if (cell.type == FREEXL_CELL_TIME) {
        // A time alone is a serial below one day: its date is the epoch's day zero.
        const DateTimeParts epoch = UnpackSerialDate(0, false);
        date.year = epoch.year, date.month = epoch.month, date.day = epoch.day;
      }
      return DateCellText(date);
    }
    default:
      return "";
  }
}

// BIFF record types: the end of a substream, a sheet's entry in the workbook globals, and a
// boolean or error cell.
constexpr std::uint16_t kRecordEof = 0x000A;
constexpr std::uint16_t kRecordBoundSheet = 0x0085;
constexpr std::uint16_t kRecordBoolErr = 0x0205;

// A boolean or error cell, as its record says.
struct BoolErrCell {
  // Zero-based row and column as the record holds them. isError marks an error code, and value is
  // true when the record's value byte is non-zero.
  int row = 0, col = 0;
  bool isError = false;
  bool value = false;
};

// Calls `record` with the type and body of each record from the stream's position up to the
// end-of-file record of that substream.
template <typename Record>
void ForEachRecord(CompoundFileStream& stream, Record record) {
  std::vector<char> body;
  for (;;) {
    unsigned char head[4];
    // Each record is a four-byte little-endian header, type then length, followed by length bytes.
    // A short read or the EOF record ends the loop, and the EOF record is not passed to record.
    if (stream.Read(head, 4) != 4) return;
    const std::uint16_t type = static_cast<std::uint16_t>(head[0] | head[1] << 8);
    const std::uint16_t length = static_cast<std::uint16_t>(head[2] | head[3] << 8);
    // body is reused for each record, so record must not keep references into it after its call
    // returns.
    body.resize(length);
    if (stream.Read(body.data(), length) != length || type == kRecordEof) return;
    record(type, body);
  }
}

// Assembles `bytes` bytes little-endian from body starting at `at`; the callers check that the
// body is long enough.
std::uint32_t Le(const std::vector<char>& body, std::size_t at, std::size_t bytes) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < bytes; ++i) {
    value |= static_cast<std::uint32_t>(static_cast<unsigned char>(body[at + i])) << (8 * i);
  }
  return value;
}

// The boolean and error cells of sheet `index`, ordered by row and column.
std::vector<BoolErrCell> ReadBoolErrCells(const std::string& path, int index) {
  std::vector<BoolErrCell> cells;
  CompoundFileStream stream;
  // A BIFF8 file names its stream "Workbook" and a BIFF5 one "Book". If neither opens, there are
  // no overrides.
  if (!stream.Open(path, "Workbook") && !stream.Open(path, "Book")) return cells;
  std::vector<std::uint32_t> sheetOffsets;
  // The first pass reads the globals substream up to its EOF. The first four bytes of each
  // BOUNDSHEET are the stream offset of that sheet's substream, kept in record order and indexed
  // by the index ReadSheet gets.
  ForEachRecord(stream, [&](std::uint16_t type, const std::vector<char>& body) {
    if (type == kRecordBoundSheet && body.size() >= 4) sheetOffsets.push_back(Le(body, 0, 4));
  });
  if (static_cast<std::size_t>(index) >= sheetOffsets.size() || !stream.Seek(sheetOffsets[index])) {
    return cells;
  }
  // The second pass reads from the sheet's offset to its EOF. In a BOOLERR body, bytes 0-1 are the
  // row, bytes 2-3 the column, byte 6 the value and byte 7 the flag marking an error.
  ForEachRecord(stream, [&](std::uint16_t type, const std::vector<char>& body) {
    if (type != kRecordBoolErr || body.size() < 8) return;
    cells.push_back({static_cast<int>(Le(body, 0, 2)), static_cast<int>(Le(body, 2, 2)),
                     body[7] != 0, body[6] != 0});
  });
  // Sorted so ReadSheet can binary-search by row and column. stable_sort keeps record order among
  // duplicates, and lower_bound finds the first of them.
  std::stable_sort(cells.begin(), cells.end(), [](const BoolErrCell& a, const BoolErrCell& b) {
    return std::tie(a.row, a.col) < std::tie(b.row, b.col);
  });
  return cells;
}

}  // namespace

XlsReader::~XlsReader() {
  if (handle_ != nullptr) freexl_close(handle_);
}

bool XlsReader::Open(const std::string& path, std::string* error) {
  path_ = path;
  // On failure the handle may still be set, so it is closed and cleared, and the destructor does
  // not close it again.
  if (freexl_open(path.c_str(), &handle_) != FREEXL_OK) {
    if (handle_ != nullptr) freexl_close(handle_);
    handle_ = nullptr;
    *error = "不是有效的xls工作簿";
    return false;
  }
  unsigned int count = 0;
  // If the info call fails, count stays zero, which ends as the no-sheets error.
  freexl_get_info(handle_, FREEXL_BIFF_SHEET_COUNT, &count);
  for (unsigned short i = 0; i < count; ++i) {
    const char* name = nullptr;
    freexl_get_worksheet_name(handle_, i, &name);
    // A missing name is kept as an empty string, so SheetNames stays aligned with sheet indices.
    sheetNames_.push_back(name != nullptr ? name : "");
  }
  if (sheetNames_.empty()) {
    *error = "工作簿中没有工作表";
    return false;
  }
  return true;
}

bool XlsReader::ReadSheet(int index, SheetCells* cells, std::string* error) {
  unsigned int rows = 0;
  unsigned short cols = 0;
  if (index < 0 || static_cast<std::size_t>(index) >= sheetNames_.size() ||
      freexl_select_active_worksheet(handle_, static_cast<unsigned short>(index)) != FREEXL_OK ||
      freexl_worksheet_dimensions(handle_, &rows, &cols) != FREEXL_OK) {
    *error = "工作表无法读取";
    return false;
  }
  // Read once per sheet, before the cell loop. An empty result leaves every integer cell a number.
  const std::vector<BoolErrCell> boolErr = ReadBoolErrCells(path_, index);
  for (unsigned int r = 0; r < rows; ++r) {
    for (unsigned short c = 0; c < cols; ++c) {
      FreeXL_CellValue cell;
      if (freexl_get_cell_value(handle_, r, c, &cell) != FREEXL_OK ||
          cell.type == FREEXL_CELL_NULL) {
        continue;
      }
      std::string text = CellText(cell);
      // Only integer cells can be freexl's reading of a boolean or error, so only they are looked
      // up. A BOOLERR at row 3, column 2 turns the integer there into BoolCellText, or into an
      // empty text for an error.
      if (cell.type == FREEXL_CELL_INT) {
        const BoolErrCell at{static_cast<int>(r), c};
        const auto it = std::lower_bound(boolErr.begin(), boolErr.end(), at,
                                         [](const BoolErrCell& a, const BoolErrCell& b) {
                                           return std::tie(a.row, a.col) < std::tie(b.row, b.col);
                                         });
        if (it != boolErr.end() && it->row == at.row && it->col == at.col) {
          text = it->isError ? std::string() : BoolCellText(it->value);
        }
      }
      // A false from Set ends the read with an error that gives the one-based row and
      // kMaxCellChars.
      if (!cells->Set(static_cast<int>(r), c, std::move(text))) {
        *error = "第" + std::to_string(r + 1) + "行的单元格文字超过" +
                 std::to_string(kMaxCellChars) + "个字符";
        return false;
      }
    }
  }
  return true;
}

}  // namespace velquo
