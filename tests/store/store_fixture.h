#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "store/phrase_store.h"
#include "support/file_bytes.h"
#include "support/raw_db.h"
#include "support/temp_dir.h"

namespace velquo::testing {

// The titles of rows that have one (matches, listed uses), in their order.
template <typename Row>
std::vector<std::string> TitlesOf(const std::vector<Row>& rows) {
  std::vector<std::string> titles;
  for (const Row& row : rows) titles.push_back(row.title);
  return titles;
}

// A store started on a fresh data directory (so it holds the seed rows).
class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override { Restart(); }
  std::filesystem::path DataFile() const { return dir_.path() / "data"; }
  // Restarts a new store on the same directory, as the next run of the program would.
  void Restart() {
    holder_.reset();
    holder_ = std::make_unique<PhraseStore>();
    ASSERT_TRUE(holder_->StartUp(dir_.path()));
  }
  PhraseStore& store() { return *holder_; }

  TempDir dir_;
  std::unique_ptr<PhraseStore> holder_;
};

}  // namespace velquo::testing
