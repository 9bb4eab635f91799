/*
 * Holds keyboard search's two snapshots, the phrase index and the recent use counts, as shared
 * pointers to const that are replaced, never changed. Refresh reads the store under refreshMutex_
 * and builds aside, taking mutex_ only for the swap. RecordUse copies the counts, adds one, swaps
 * them in, then stores the use.
 */
#include "store/keyboard_search.h"

#include <chrono>

#include "store/phrase_store.h"

namespace velquo {

KeyboardSearch::KeyboardSearch(PhraseStore& store, std::function<std::int64_t()> today)
    : store_(store),
      today_(std::move(today)),
      index_(std::make_shared<const KeyboardIndex>(std::vector<Phrase>{})),
      uses_(std::make_shared<const UseCounts>()) {}

bool KeyboardSearch::Refresh(std::string* error) {
  std::lock_guard refresh(refreshMutex_);
  // The version is read first: a change made meanwhile only leads to one more rebuild.
  const std::int64_t version = store_.PhraseVersion(error);
  if (version < 0) return false;
  UseCounts uses;
  // With today at day 20000 this reads uses from day 19971 onward: kUseDays days, counting today.
  if (!store_.UsesSince(today_() - kUseDays + 1, &uses, error)) return false;
  std::shared_ptr<const KeyboardIndex> index;
  // version_ starts at -1, so the first successful refresh always builds; when the version is
  // unchanged only the counts are replaced.
  if (version != version_) {
    std::string failure;
    std::vector<Phrase> phrases = store_.ExportPhrases(&failure);
    // Failure is told by the message, not by an empty list: an empty library still makes an index.
    if (!failure.empty()) {
      if (error) *error = failure;
      return false;
    }
    index = std::make_shared<const KeyboardIndex>(std::move(phrases));
  }
  std::lock_guard lock(mutex_);
  if (index) {
    index_ = std::move(index);
    version_ = version;
  }
  uses_ = std::make_shared<const UseCounts>(std::move(uses));
  return true;
}

std::shared_ptr<const KeyboardIndex> KeyboardSearch::Index() const {
  std::lock_guard lock(mutex_);
  return index_;
}

std::shared_ptr<const UseCounts> KeyboardSearch::Uses() const {
  std::lock_guard lock(mutex_);
  return uses_;
}

void KeyboardSearch::RecordUse(int id) {
  if (id <= 0) return;
  {
    std::lock_guard lock(mutex_);
    // Copied, not changed in place: a reader holding the old pointer keeps its counts.
    auto uses = std::make_shared<UseCounts>(*uses_);
    ++(*uses)[id];
    uses_ = std::move(uses);
  }
  store_.RecordUse(id, today_());
}

std::int64_t KeyboardSearch::Today() {
  using namespace std::chrono;
  return duration_cast<days>(system_clock::now().time_since_epoch()).count();
}

}  // namespace velquo
