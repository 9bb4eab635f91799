#pragma once

#include <compare>
#include <string_view>
#include <unordered_map>

namespace velquo {

// Uses per phrase id over the counted days.
using UseCounts = std::unordered_map<int, int>;

// Phrase `id`'s uses in `counts`; 0 when it has none.
inline int UsesOf(const UseCounts& counts, int id) {
  const auto it = counts.find(id);
  return it == counts.end() ? 0 : it->second;
}

// The one order of phrases by use, wherever they are ranked so: more uses first, then by
// title in byte order (as SQLite sorts text), so that a list reads the same in every window.
inline std::strong_ordering ByUse(int usesA, std::string_view titleA, int usesB,
                                  std::string_view titleB) {
  if (usesA != usesB) return usesB <=> usesA;
  return titleA <=> titleB;
}

}  // namespace velquo
