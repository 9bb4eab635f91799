#pragma once

#include <string>
#include <vector>

namespace velquo {

struct SeedPhrase {
  std::string title;
  std::string content;
  int classId = 0;
};

// Titles of the categories a new database starts with, in insertion order (ids 1 and 2).
std::vector<std::string> SeedCategoryTitles();
// Example phrases (category 1) then help entries (category 2), in insertion order.
std::vector<SeedPhrase> SeedPhrases();

}  // namespace velquo
