/*
 * Gathers a sheet's shared-string references: those in kept columns are listed for one later pass
 * over the string table, while the rest only mark their row in SheetCells and raise a single
 * remembered highest index.
 */
#include "exchange/workbook/shared_string_refs.h"

#include <algorithm>

namespace velquo {

void SharedStringRefs::Add(SheetCells* cells, int row, int col, std::size_t index) {
  if (col < cells->KeptCols()) {
    kept_.push_back({row, col, index});
    return;
  }
  cells->SetOther(row, col);
  if (otherMax_.row < 0 || index > otherMax_.index) otherMax_ = {row, col, index};
}

std::size_t SharedStringRefs::Needed() const {
  std::size_t needed = otherMax_.row < 0 ? 0 : otherMax_.index + 1;
  for (const Ref& ref : kept_) needed = std::max(needed, ref.index + 1);
  return needed;
}

const std::vector<SharedStringRefs::Ref>& SharedStringRefs::SortedByIndex() {
  std::stable_sort(kept_.begin(), kept_.end(),
                   [](const Ref& a, const Ref& b) { return a.index < b.index; });
  return kept_;
}

std::string SharedStringRefs::PastTheTable(std::size_t next, std::size_t count) const {
  const Ref* beyond = next < kept_.size() ? &kept_[next] : nullptr;
  // The remembered highest index is named instead when the table lacks it and it lies below the
  // next unread kept index, so the smaller of the two missing indexes is reported.
  if (otherMax_.row >= 0 && otherMax_.index >= count &&
      (beyond == nullptr || otherMax_.index < beyond->index)) {
    beyond = &otherMax_;
  }
  if (beyond == nullptr) return {};
  return RowName(beyond->row) + "的共享字符串编号" + std::to_string(beyond->index) +
         "超出范围（共有" + std::to_string(count) + "项）";
}

}  // namespace velquo
