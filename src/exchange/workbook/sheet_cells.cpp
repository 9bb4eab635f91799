/*
 * Holds a read sheet's cell texts for the kept columns in one vector. Cells are appended as Set is
 * called, and Finish sorts them by row and column only if one arrived out of order; Text and Take
 * then find cells by binary search. Cells past the kept columns keep only their row. Every
 * recorded cell, empty or not, widens the filled range. Finish must run before any lookup, because
 * Find assumes the sorted order without duplicates.
 */
#include "exchange/workbook/sheet_cells.h"

#include <algorithm>
#include <utility>

#include "exchange/workbook/cell_escape.h"

namespace velquo {

namespace {

bool Before(int rowA, int colA, int rowB, int colB) {
  return rowA != rowB ? rowA < rowB : colA < colB;
}

}  // namespace

void SheetCells::Extend(int row, int col) {
  if (empty_) {
    empty_ = false;
    // The first cell sets the range to itself: a cell at row 2, column 3 gives rows 2 to 3 and
    // columns 3 to 4, with the end bounds exclusive.
    firstRow_ = row, firstCol_ = col, endRow_ = row + 1, endCol_ = col + 1;
  } else {
    firstRow_ = std::min(firstRow_, row);
    firstCol_ = std::min(firstCol_, col);
    endRow_ = std::max(endRow_, row + 1);
    endCol_ = std::max(endCol_, col + 1);
  }
}

void SheetCells::SetOther(int row, int col) {
  Extend(row, col);
  // Only consecutive repeats are skipped here; Finish sorts the rows and removes the rest.
  if (otherTextRows_.empty() || otherTextRows_.back() != row) otherTextRows_.push_back(row);
}

bool SheetCells::Set(int row, int col, std::string text, std::string* error) {
  if (!FitsInCell(text)) {
    *error = RowName(row) + "的单元格文字超过" + std::to_string(kMaxCellChars) + "个字符";
    return false;
  }
  if (text.empty()) {
    Extend(row, col);
    return true;
  }
  if (col >= keptCols_) {
    SetOther(row, col);
    return true;
  }
  // Written as a subtraction so the sum cannot overflow; textBytes_ never exceeds kMaxTextBytes.
  if (text.size() > kMaxTextBytes - textBytes_) {
    *error = "到" + RowName(row) + "为止，表格文字已超过一次导入的上限" +
             std::to_string(kMaxTextBytes >> 20) + " MB";
    return false;
  }
  textBytes_ += text.size();
  Extend(row, col);
  if (!cells_.empty()) {
    Cell& last = cells_.back();
    // A repeat of the last cell replaces it in place; repeats of earlier cells are resolved in
    // Finish.
    if (last.row == row && last.col == col) {
      last.text = std::move(text);
      return true;
    }
    if (Before(row, col, last.row, last.col)) ordered_ = false;
  }
  cells_.push_back({row, col, std::move(text)});
  return true;
}

void SheetCells::Finish() {
  std::sort(otherTextRows_.begin(), otherTextRows_.end());
  otherTextRows_.erase(std::unique(otherTextRows_.begin(), otherTextRows_.end()),
                       otherTextRows_.end());
  if (ordered_) return;
  // Stable, so among equal positions the later record stays last and wins in the loop below.
  std::stable_sort(cells_.begin(), cells_.end(),
                   [](const Cell& a, const Cell& b) { return Before(a.row, a.col, b.row, b.col); });
  // Of cells recorded twice the later one counts.
  std::vector<Cell> unique;
  unique.reserve(cells_.size());
  for (Cell& cell : cells_) {
    if (!unique.empty() && unique.back().row == cell.row && unique.back().col == cell.col) {
      unique.back() = std::move(cell);
    } else {
      unique.push_back(std::move(cell));
    }
  }
  cells_ = std::move(unique);
  ordered_ = true;
}

std::size_t SheetCells::Find(int row, int col) const {
  const auto it = std::lower_bound(cells_.begin(), cells_.end(), std::pair(row, col),
                                   [](const Cell& cell, const std::pair<int, int>& at) {
                                     return Before(cell.row, cell.col, at.first, at.second);
                                   });
  return it != cells_.end() && it->row == row && it->col == col
             ? static_cast<std::size_t>(it - cells_.begin())
             : cells_.size();
}

const std::string& SheetCells::Text(int row, int col) const {
  static const std::string kEmpty;
  const std::size_t i = Find(row, col);
  return i < cells_.size() ? cells_[i].text : kEmpty;
}

std::string SheetCells::Take(int row, int col) {
  const std::size_t i = Find(row, col);
  // Leaves an empty string behind, which Text then returns just as it does for a cell never set.
  return i < cells_.size() ? std::exchange(cells_[i].text, {}) : std::string();
}

bool SheetCells::HasOtherText(int row) const {
  return std::binary_search(otherTextRows_.begin(), otherTextRows_.end(), row);
}

std::string RowName(int row) {
  return "第" + std::to_string(static_cast<long long>(row) + 1) + "行";
}

}  // namespace velquo
