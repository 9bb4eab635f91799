#pragma once

#include <cstddef>
#include <unordered_set>
#include <vector>

namespace velquo {

// Keeps the first occurrence of each value, in order; returns the new count. Texts compare
// exactly (byte-wise, case-sensitive), numbers by value.
template <typename T>
std::size_t RemoveDuplicates(std::vector<T>& values) {
  std::unordered_set<T> seen;
  std::vector<T> kept;
  for (T& value : values) {
    if (seen.insert(value).second) kept.push_back(std::move(value));
  }
  values = std::move(kept);
  return values.size();
}

}  // namespace velquo
