#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "exchange/workbook/sheet_cells.h"

namespace velquo {

// The cells of a sheet that name shared strings, gathered while the sheet is read so that the
// strings are read afterwards in one pass. Of the columns not kept only the highest index
// named is remembered, to check that the table holds it.
class SharedStringRefs {
 public:
  struct Ref {
    int row = 0, col = 0;
    std::size_t index = 0;
  };

  void Add(SheetCells* cells, int row, int col, std::size_t index);
  bool Empty() const { return kept_.empty() && otherMax_.row < 0; }
  // How many strings the table must hold for every index named.
  std::size_t Needed() const;
  // The references of kept columns, ordered by index for the pass over the strings.
  const std::vector<Ref>& SortedByIndex();
  // After a pass that reached `next` of SortedByIndex() in a table of `count` strings: the
  // reason naming the first index the table lacks, or "" when it lacks none.
  std::string PastTheTable(std::size_t next, std::size_t count) const;

 private:
  std::vector<Ref> kept_;
  Ref otherMax_{-1, 0, 0};
};

}  // namespace velquo
