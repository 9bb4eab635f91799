#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "store/keyboard_index.h"

namespace velquo {

class PhraseStore;

// What keyboard search reads: the index of the library, rebuilt only when the phrases have
// changed, and each phrase's uses over the last 30 days. Refresh runs on a worker; the UI
// thread takes the snapshots, which a later refresh never changes.
class KeyboardSearch {
 public:
  static constexpr std::int64_t kUseDays = 30;

  // `today`: days since 1970.
  KeyboardSearch(PhraseStore& store, std::function<std::int64_t()> today);

  // Brings the index and the counts up to date; false with `error` when the library could not
  // be read (the previous snapshot stays).
  bool Refresh(std::string* error);
  std::shared_ptr<const KeyboardIndex> Index() const;
  std::shared_ptr<const UseCounts> Uses() const;

  // Counts one use of phrase `id` today, at once in memory, and stores it. Not on the UI
  // thread: the write may wait for the database.
  void RecordUse(int id);

  // Days since 1970 by the system clock (UTC).
  static std::int64_t Today();

 private:
  PhraseStore& store_;
  std::function<std::int64_t()> today_;
  std::mutex refreshMutex_;  // one rebuild at a time
  mutable std::mutex mutex_;
  std::shared_ptr<const KeyboardIndex> index_;
  std::shared_ptr<const UseCounts> uses_;
  std::int64_t version_ = -1;
};

}  // namespace velquo
