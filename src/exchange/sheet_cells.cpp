/*
 * Stores cell texts in a jagged grid whose rows grow on demand, and widens the filled range on
 * every Set. The range never shrinks, even when a cell is set to empty text.
 */
#include "exchange/sheet_cells.h"

#include <algorithm>

namespace velquo {

void SheetCells::Set(int row, int col, std::string text) {
  // Cells outside the sheet limits are dropped silently, leaving the range unchanged.
  if (row < 0 || col < 0 || row >= kMaxRows || col >= kMaxCols) return;
  if (static_cast<std::size_t>(row) >= rows_.size()) rows_.resize(row + 1);
  auto& cells = rows_[row];
  if (static_cast<std::size_t>(col) >= cells.size()) cells.resize(col + 1);
  cells[col] = std::move(text);
  if (empty_) {
    empty_ = false;
    firstRow_ = row, firstCol_ = col, endRow_ = row + 1, endCol_ = col + 1;
    return;
  }
  firstRow_ = std::min(firstRow_, row);
  firstCol_ = std::min(firstCol_, col);
  endRow_ = std::max(endRow_, row + 1);
  endCol_ = std::max(endCol_, col + 1);
}

const std::string& SheetCells::Text(int row, int col) const {
  // Cells never stored return this one static empty string, so callers always get a reference that
  // stays valid.
  static const std::string kEmpty;
  if (row < 0 || col < 0 || static_cast<std::size_t>(row) >= rows_.size()) return kEmpty;
  const auto& cells = rows_[row];
  return static_cast<std::size_t>(col) < cells.size() ? cells[col] : kEmpty;
}

}  // namespace velquo
