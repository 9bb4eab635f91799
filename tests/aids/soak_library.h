#pragma once

#include <map>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "delivery/paste.h"
#include "store/match_result_set.h"
#include "store/phrase_store.h"
#include "store/records.h"

namespace velquo {

// The phrase library of a soak: edits it through the store as the editor and the main window
// do, and keeps its own account of every row to know what a search must find. Phrases it adds
// carry a unique token ("T000042") at the end of their title.
class SoakLibrary {
 public:
  struct Counts {
    int phraseAdds = 0, phraseChanges = 0, phraseDeletes = 0;
    int categoryAdds = 0, categoryRenames = 0, categoryDeletes = 0, categorySwitches = 0;
  };

  explicit SoakLibrary(PhraseStore& store) : store_(store) {}

  // Adds `categories` categories of `phrases` phrases each to the seeded library.
  void Fill(int categories, int phrases);

  // A card of the list the main window shows (switching to a category that has phrases when
  // the shown one has none): its index and the phrase as the card holds it.
  std::pair<int, PhraseToDeliver> PickCard(std::mt19937_64& rng);
  // A phrase with a token, as the library holds it now; none when there is none.
  std::optional<Phrase> PickTokenPhrase(std::mt19937_64& rng);
  // A word some phrases contain (or none do).
  std::string PickWord(std::mt19937_64& rng);
  // What a search for `keyword` must find: every phrase whose title or content holds it, in
  // table order.
  std::vector<MatchEntry> Matching(const std::string& keyword) const;

  // One random edit on the UI thread, never touching phrase `spared` (0: none) or its category.
  void Edit(std::mt19937_64& rng, int spared);
  Counts EditCounts() const { return counts_; }

 private:
  int Random(std::mt19937_64& rng, int below);
  std::string NewTitle(std::mt19937_64& rng, const std::string& token);
  std::string NewContent(std::mt19937_64& rng);
  std::string NewFiles(std::mt19937_64& rng);
  std::string NewToken();
  void AddPhrase(std::mt19937_64& rng, int classId);
  void ChangePhrase(std::mt19937_64& rng, int spared);
  void DeletePhrase(std::mt19937_64& rng, int spared);
  void DeleteCategory(std::mt19937_64& rng, int spared);
  int RandomCategory(std::mt19937_64& rng);
  // A phrase id other than `spared`; 0 when there is none.
  int OtherPhrase(std::mt19937_64& rng, int spared);

  PhraseStore& store_;
  std::map<int, Phrase> phrases_;  // by id, which is table order
  std::map<int, std::string> categories_;
  int nextToken_ = 1;
  Counts counts_;
};

}  // namespace velquo
