#pragma once

#include <string>
#include <vector>

namespace velquo {

// A phrase with its uses over the days a statistic covers.
struct PhraseUses {
  int id = 0;
  std::string title;
  std::string category;  // its category's title
  int uses = 0;

  bool operator==(const PhraseUses&) const = default;
};

// The library's use over some days. A failed read says why in `error` and lists nothing.
struct PhraseUseStats {
  std::vector<PhraseUses> top;     // the most used, most first, ties by title
  std::vector<PhraseUses> unused;  // every phrase not used, by category (as listed), then title
  std::string error;
};

}  // namespace velquo
