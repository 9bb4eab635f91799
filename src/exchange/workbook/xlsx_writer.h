#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "exchange/workbook/cell_format.h"

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

namespace velquo {

// Writes one .xlsx workbook through libxlsxwriter in its constant-memory mode: rows must be
// written top to bottom (cells of a row that was left are ignored), and memory stays flat
// however many rows there are. Save assembles the file beside its name and moves it there
// complete, so a failed save never leaves a half-written workbook behind.
class XlsxWriter {
 public:
  XlsxWriter();
  ~XlsxWriter();
  XlsxWriter(const XlsxWriter&) = delete;
  XlsxWriter& operator=(const XlsxWriter&) = delete;

  bool IsOpen() const { return workbook_ != nullptr; }
  // Index of the new sheet, or -1 when the engine refuses the name.
  int AddSheet(const std::string& name);
  int SheetCount() const { return static_cast<int>(sheets_.size()); }
  const std::string& SheetName(int sheet) const { return sheets_[sheet].name; }

  void SetDefaultFont(const std::string& name, int size);
  void Split(int sheet, int row, int col);
  // False when the text is longer than a cell holds (kMaxCellChars) or the cell is outside the
  // sheet. Bytes that are not valid UTF-8 are written as U+FFFD and counted in Replaced().
  bool WriteText(int sheet, int row, int col, std::string_view text, const CellFormat& format);
  int Replaced() const { return replaced_; }
  // Filled range: first indexes and one past the last; all 0 while the sheet is empty.
  int FirstRow(int sheet) const { return sheets_[sheet].firstRow; }
  int EndRow(int sheet) const { return sheets_[sheet].endRow; }
  int FirstCol(int sheet) const { return sheets_[sheet].firstCol; }
  int EndCol(int sheet) const { return sheets_[sheet].endCol; }
  // Column widths are fitted to the text written inside the area when the book is saved.
  void SetAutoFitArea(int sheet, int firstRow, int endRow, int firstCol, int endCol);
  bool AddIgnoredError(int sheet, int firstRow, int endRow, int firstCol, int endCol, int flags);

  // Writes the workbook to `path` and ends it; false with a reason in `error`.
  bool Save(const std::string& path, std::string* error);

 private:
  struct Area {
    int firstRow = 0, endRow = 0, firstCol = 0, endCol = 0;
  };
  struct Sheet {
    std::string name;
    lxw_worksheet* worksheet = nullptr;
    bool filled = false;
    int firstRow = 0, endRow = 0, firstCol = 0, endCol = 0;
    // Text width of every written cell, by column then row, for the auto-fit.
    std::vector<std::vector<unsigned short>> widths;
    bool hasAutoFit = false;
    Area autoFit;
    // Ranges ("A1:D9 F1:F3") by the engine's ignored-error kind.
    std::map<int, std::string> ignoredErrors;
  };

  lxw_format* FormatFor(const CellFormat& format);
  void ApplyDefaultFont(const CellFormat& record, lxw_format* format) const;
  void ApplyAutoFit(Sheet& sheet);
  void Discard();

  lxw_workbook* workbook_ = nullptr;
  std::vector<Sheet> sheets_;
  std::vector<std::pair<CellFormat, lxw_format*>> formats_;
  std::string defaultFontName_;
  int defaultFontSize_ = cell_style::kNotSet;
  int replaced_ = 0;
};

}  // namespace velquo
