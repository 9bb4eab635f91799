#pragma once

#include <cstdint>
#include <initializer_list>

#include "store/phrase_store.h"

namespace velquo::testing {

// `count` uses of phrase `id` on `day` (days since 1970).
struct DayUses {
  int id = 0;
  std::int64_t day = 0;
  int count = 0;
};

// Records the uses one by one, as that many deliveries would; false when one was not stored.
inline bool RecordUses(PhraseStore& store, std::initializer_list<DayUses> uses) {
  for (const DayUses& use : uses) {
    for (int i = 0; i < use.count; ++i) {
      if (!store.RecordUse(use.id, use.day)) return false;
    }
  }
  return true;
}

}  // namespace velquo::testing
