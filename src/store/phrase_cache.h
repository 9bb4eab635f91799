#pragma once

#include <vector>

#include "store/records.h"

namespace velquo {

// The rows the windows show, as last loaded; every list in ascending id order.
struct PhraseCache {
  std::vector<Category> categories;
  // The phrases of category `phrasesClassId`.
  std::vector<Phrase> phrases;
  int phrasesClassId = 0;
  std::vector<TargetApp> targetApps;
};

}  // namespace velquo
