/*
 * Cleans selected text into a keyword, searches the store, optionally orders the matches by recent
 * uses, and publishes the set. Rebuild searches and ranks without the lock and holds mutex_ only
 * to swap results_, so Results hands out a snapshot that a later search replaces but never
 * changes. SearchForSelection adds the cleaning, the length limit and the notices around Rebuild.
 */
#include "store/phrase_search.h"

#include <algorithm>
#include <cstdint>

#include "common/regex_matcher.h"
#include "common/text.h"
#include "platform/shell.h"
#include "platform/ui_thread.h"
#include "store/phrase_store.h"

namespace velquo {

std::string CleanKeyword(std::string_view raw) {
  std::string keyword = TrimSpaces(DropInvalidUtf8(raw));
  if (keyword.starts_with("\r\n")) keyword.erase(0, 2);
  if (keyword.ends_with("\r\n")) keyword.erase(keyword.size() - 2);
  return RegexMatcher("(?:^\r|\n$)", keyword).Replace("");
}

bool KeywordTooLong(std::string_view keyword) {
  // Returns as soon as the limit is passed: a selection may be far longer.
  std::size_t chars = 0;
  for (const char byte : keyword) {
    // A byte not of the form 10xxxxxx starts a character, so this counts UTF-8 characters: "中文" is
    // six bytes but two characters.
    if ((static_cast<unsigned char>(byte) & 0xC0) != 0x80 && ++chars > kMaxKeywordChars) {
      return true;
    }
  }
  return false;
}

namespace {

void RankByUse(std::vector<MatchEntry>& matches, const UseCounts& uses) {
  // Sorts places, not entries (three texts each), with each phrase's uses looked up once.
  struct Place {
    int uses;
    std::uint32_t index;
  };
  std::vector<Place> order;
  order.reserve(matches.size());
  for (std::uint32_t i = 0; i < matches.size(); ++i) {
    order.push_back({UsesOf(uses, matches[i].id), i});
  }
  // Stable: phrases alike in uses and title keep their table order.
  std::stable_sort(order.begin(), order.end(), [&](const Place& a, const Place& b) {
    return ByUse(a.uses, matches[a.index].title, b.uses, matches[b.index].title) < 0;
  });
  std::vector<MatchEntry> ranked;
  ranked.reserve(matches.size());
  // Entries are moved out of matches, which is then replaced whole, so no moved-from entry is left
  // behind.
  for (const Place& place : order) ranked.push_back(std::move(matches[place.index]));
  matches = std::move(ranked);
}

}  // namespace

PhraseSearch::PhraseSearch(PhraseStore& store, Shell& shell, UiThread& uiThread, UseSource uses)
    : store_(store),
      shell_(shell),
      uiThread_(uiThread),
      uses_(std::move(uses)),
      results_(std::make_shared<const MatchResultSet>()) {}

std::shared_ptr<const MatchResultSet> PhraseSearch::Rebuild(std::string_view keyword) {
  MatchResultSet found = store_.SearchPhrases(keyword);
  // Without a use source the matches keep the order the store returned them in.
  if (uses_) RankByUse(found.matches, *uses_());
  auto fresh = std::make_shared<const MatchResultSet>(std::move(found));
  // Only the pointer swap is guarded, so Results never waits on the store or the sort.
  std::lock_guard lock(mutex_);
  results_ = fresh;
  return fresh;
}

void PhraseSearch::SearchPhrases(std::string_view keyword) {
  Rebuild(keyword);
}

void PhraseSearch::SearchForSelection(std::string_view raw) {
  const std::string keyword = CleanKeyword(raw);
  // The set keeps the previous keyword together with the previous matches.
  if (keyword.empty()) return;
  if (KeywordTooLong(keyword)) {
    shell_.ShowToast(notice::kError, kTooLongText);
    return;
  }
  // Rebuild's own pointer is checked, not Results(): another search may have swapped results_
  // since.
  const std::shared_ptr<const MatchResultSet> results = Rebuild(keyword);
  if (!results->error.empty()) {
    shell_.ShowToast(notice::kError, std::string(kFailedText) + results->error);
  } else if (results->Count() < 1) {
    shell_.ShowToast(notice::kError, keyword + std::string(kNoMatchText));
  } else {
    uiThread_.PostMessage(MainMessage::ShowMatches);
  }
}

std::shared_ptr<const MatchResultSet> PhraseSearch::Results() const {
  std::lock_guard lock(mutex_);
  return results_;
}

}  // namespace velquo
