#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "exchange/workbook/cell_format.h"

namespace velquo {

enum class BookKind {
  Xls = 0,   // binary workbook: read only
  Xlsx = 1,  // XML workbook: read, or written (rows top to bottom)
};

class SpreadsheetBook;
struct BookState;  // the workbook a book holds; defined with the book

// One worksheet of a `SpreadsheetBook`, valid while the book holds its workbook. A sheet that
// does not exist (IsValid false) turns every operation into a no-op returning 0, false or "".
class SpreadsheetSheet {
 public:
  SpreadsheetSheet() = default;
  bool IsValid() const;
  std::string Name() const;

  // Freezes the rows above `row` and the columns left of `col`.
  void Split(int row, int col);
  bool WriteText(int row, int col, std::string_view text, const CellFormat& format);
  // The cell as text: strings as they are, dates as "2022年7月17日15时30分", other numbers in
  // "%.13g" form, booleans "TRUE"/"FALSE", anything else "".
  std::string ReadText(int row, int col) const;
  // The same text moved out of the read sheet, which then reads the cell as empty: for a
  // reader that visits each cell once.
  std::string TakeText(int row, int col);
  // Whether the row has text in a column that the load did not keep.
  bool HasTextAfterKept(int row) const;

  // Zero-based first filled row and column; the "last" values are one past the last filled.
  int FirstFilledRow() const;
  int LastFilledRow() const;
  int FirstFilledCol() const;
  int LastFilledCol() const;

  // Ranges take first indexes and one-past-the-end indexes, like the filled-range values.
  void SetAutoFitArea(int firstRow, int lastRow, int firstCol, int lastCol);
  // `flags`: 0x01 evaluation error, 0x02 empty cell reference, 0x04 number stored as text,
  // 0x08 inconsistent range, 0x10 inconsistent formula, 0x20 two-digit text year,
  // 0x40 unlocked formula, 0x80 data validation.
  bool AddIgnoredError(int firstRow, int lastRow, int firstCol, int lastCol, int flags = 0xFF);

 private:
  friend class SpreadsheetBook;
  struct FilledRange {
    int firstRow = 0, endRow = 0, firstCol = 0, endCol = 0;
  };

  SpreadsheetSheet(SpreadsheetBook* book, int index);
  FilledRange Filled() const;
  // The book's state while it still holds the workbook this sheet came from.
  BookState* Live() const;

  SpreadsheetBook* book_ = nullptr;
  int index_ = 0;
  unsigned generation_ = 0;
};

// One workbook: created empty for writing, or loaded from a file for reading.
class SpreadsheetBook {
 public:
  SpreadsheetBook();
  ~SpreadsheetBook();
  SpreadsheetBook(const SpreadsheetBook&) = delete;
  SpreadsheetBook& operator=(const SpreadsheetBook&) = delete;

  // Releases any workbook held and starts an empty one; only .xlsx can be written.
  bool Create(BookKind kind);
  // Releases any workbook held and reads `path`, tried as .xls and then as .xlsx; false with a
  // reason in Error() when neither reads. Of the sheets' columns from `keptColumns` on only
  // whether a row has text there is kept: their texts read as empty (see HasTextAfterKept).
  bool Load(const std::string& path, int keptColumns = kAllColumns);
  static constexpr int kAllColumns = 16384;
  void Release();
  bool IsOpen() const;
  const std::string& Error() const { return error_; }

  // A sheet of that name; when the name is taken, "Sheet" + (count + 1) instead.
  SpreadsheetSheet AddSheet(const std::string& name);
  SpreadsheetSheet GetSheet(const std::string& name);
  SpreadsheetSheet GetSheet(int index);
  int SheetCount() const;

  // Applied to every cell format that sets no font name or size of its own.
  void SetDefaultFont(const std::string& name, int size);

  // Bytes of written texts that were not valid UTF-8 and went into the cells as U+FFFD.
  int ReplacedBytes() const;

  // Writes the workbook to SavePath(path) and ends it; an empty workbook gets a "Sheet1".
  // False with a reason in Error().
  bool Save(const std::string& path);
  // The file Save writes: `path` with ".xlsx" appended when its file name has no extension
  // (a path without a file name, or one that names a folder or a device, stays as it is, and
  // Save refuses it).
  static std::string SavePath(const std::string& path);

 private:
  friend class SpreadsheetSheet;
  int SheetIndex(std::string_view name) const;

  std::unique_ptr<BookState> impl_;
  unsigned generation_ = 0;  // counts the workbooks held, so old sheets go stale
  int keptColumns_ = kAllColumns;
  std::string error_;
};

}  // namespace velquo
