#pragma once

#include <string>
#include <vector>

namespace velquo {

// One phrase found by a search; its category is not kept.
struct MatchEntry {
  std::string title;
  std::string content;
  std::string file;
  int id = 0;  // counts the phrase's use when it is delivered

  bool operator==(const MatchEntry&) const = default;
};

// The outcome of one search: the cleaned keyword and the matching phrases, in table order
// unless the searcher ranked them. A search that failed has no matches and says why in `error`.
struct MatchResultSet {
  std::string keyword;
  std::vector<MatchEntry> matches;
  std::string error;

  int Count() const { return static_cast<int>(matches.size()); }
};

}  // namespace velquo
