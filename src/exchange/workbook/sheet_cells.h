#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace velquo {

// The cells of one read worksheet, already turned into cell texts. Rows and columns are
// zero-based. Only the texts of the first KeptCols() columns are held; of the columns after
// them only whether a row has text there, so memory follows the texts kept, not the sheet's
// width or the column indexes it names.
class SheetCells {
 public:
  // A worksheet's limits.
  static constexpr int kMaxRows = 1048576;
  static constexpr int kMaxCols = 16384;

  explicit SheetCells(int keptCols = kMaxCols) : keptCols_(keptCols) {}
  int KeptCols() const { return keptCols_; }

  // The most bytes of text one read sheet keeps, however often a workbook repeats a shared
  // string: far above any phrase library, and what bounds the memory one import takes.
  static constexpr std::size_t kMaxTextBytes = std::size_t{256} << 20;

  // Records a cell inside the limits; a later non-empty text for the same cell replaces the
  // earlier. False, recording nothing, with the reason in `error`, when the text is longer
  // than a cell holds or would take the texts kept past kMaxTextBytes.
  bool Set(int row, int col, std::string text, std::string* error);
  // Records a cell of a column that is not kept as holding text (a shared string, whose text
  // is not read for such a column).
  void SetOther(int row, int col);
  // Orders what was recorded; called once every cell is in, before any reading.
  void Finish();

  const std::string& Text(int row, int col) const;
  // The text moved out; the cell reads as empty afterwards.
  std::string Take(int row, int col);
  // Whether the row has a non-empty text in a column that is not kept.
  bool HasOtherText(int row) const;

  // The filled range: first indexes, and one past the last filled row and column; all 0 for a
  // sheet without filled cells.
  int FirstRow() const { return empty_ ? 0 : firstRow_; }
  int FirstCol() const { return empty_ ? 0 : firstCol_; }
  int EndRow() const { return empty_ ? 0 : endRow_; }
  int EndCol() const { return empty_ ? 0 : endCol_; }

 private:
  struct Cell {
    int row = 0, col = 0;
    std::string text;
  };

  void Extend(int row, int col);
  // Index of the cell in cells_, or cells_.size() when it holds no text.
  std::size_t Find(int row, int col) const;

  int keptCols_;
  std::vector<Cell> cells_;  // non-empty texts of kept columns, by row and column once finished
  std::vector<int> otherTextRows_;
  std::size_t textBytes_ = 0;
  bool ordered_ = true;
  bool empty_ = true;
  int firstRow_ = 0, firstCol_ = 0, endRow_ = 0, endCol_ = 0;
};

// A zero-based row as messages name it: "第1行".
std::string RowName(int row);

}  // namespace velquo
