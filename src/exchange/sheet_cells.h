#pragma once

#include <string>
#include <vector>

namespace velquo {

// The cells of one read worksheet, already turned into cell texts. Rows and columns are
// zero-based; a row holds its texts up to its last filled column.
class SheetCells {
 public:
  // A worksheet's limits; cells claimed beyond them are ignored.
  static constexpr int kMaxRows = 1048576;
  static constexpr int kMaxCols = 16384;

  void Set(int row, int col, std::string text);
  const std::string& Text(int row, int col) const;

  // The filled range: first indexes, and one past the last filled row and column; all 0 for a
  // sheet without filled cells.
  int FirstRow() const { return empty_ ? 0 : firstRow_; }
  int FirstCol() const { return empty_ ? 0 : firstCol_; }
  int EndRow() const { return empty_ ? 0 : endRow_; }
  int EndCol() const { return empty_ ? 0 : endCol_; }

 private:
  std::vector<std::vector<std::string>> rows_;
  bool empty_ = true;
  int firstRow_ = 0, firstCol_ = 0, endRow_ = 0, endCol_ = 0;
};

}  // namespace velquo
