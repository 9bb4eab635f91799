#include "exchange/xls_reader.h"

#include <freexl.h>

#include "exchange/cell_escape.h"
#include "exchange/cell_text.h"

namespace velquo {

namespace {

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

}  // namespace

XlsReader::~XlsReader() {
  if (handle_ != nullptr) freexl_close(handle_);
}

bool XlsReader::Open(const std::string& path, std::string* error) {
  if (freexl_open(path.c_str(), &handle_) != FREEXL_OK) {
    if (handle_ != nullptr) freexl_close(handle_);
    handle_ = nullptr;
    *error = "不是有效的xls工作簿";
    return false;
  }
  unsigned int count = 0;
  freexl_get_info(handle_, FREEXL_BIFF_SHEET_COUNT, &count);
  for (unsigned short i = 0; i < count; ++i) {
    const char* name = nullptr;
    freexl_get_worksheet_name(handle_, i, &name);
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
  for (unsigned int r = 0; r < rows; ++r) {
    for (unsigned short c = 0; c < cols; ++c) {
      FreeXL_CellValue cell;
      if (freexl_get_cell_value(handle_, r, c, &cell) != FREEXL_OK ||
          cell.type == FREEXL_CELL_NULL) {
        continue;
      }
      if (!cells->Set(static_cast<int>(r), c, CellText(cell))) {
        *error = "第" + std::to_string(r + 1) + "行的单元格文字超过" +
                 std::to_string(kMaxCellChars) + "个字符";
        return false;
      }
    }
  }
  return true;
}

}  // namespace velquo
