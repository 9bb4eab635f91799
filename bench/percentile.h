#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace velquo::bench {

// The nearest-rank percentile of `values` (50: the median); 0 when there are none.
inline double Percentile(std::vector<double> values, std::size_t percent) {
  if (values.empty()) return 0;
  std::ranges::sort(values);
  return values[(values.size() * percent + 99) / 100 - 1];
}

}  // namespace velquo::bench
