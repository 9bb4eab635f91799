#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "store/phrase_store.h"
#include "support/file_bytes.h"
#include "support/temp_dir.h"

namespace velquo::testing {

// A second, independent connection that inspects or edits the file as another tool would.
class RawDb {
 public:
  explicit RawDb(const std::filesystem::path& file) { sqlite3_open(file.c_str(), &db_); }
  ~RawDb() { sqlite3_close(db_); }

  void Exec(const std::string& sql) {
    char* message = nullptr;
    ASSERT_EQ(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message), SQLITE_OK)
        << (message ? message : "") << " in " << sql;
  }
  // The rows of a query, each as its columns' texts ("NULL" for NULL).
  std::vector<std::vector<std::string>> Rows(const std::string& sql) {
    std::vector<std::vector<std::string>> rows;
    sqlite3_stmt* statement = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr), SQLITE_OK) << sql;
    while (statement && sqlite3_step(statement) == SQLITE_ROW) {
      std::vector<std::string> row;
      for (int i = 0; i < sqlite3_column_count(statement); ++i) {
        const auto* text = sqlite3_column_text(statement, i);
        row.push_back(text ? reinterpret_cast<const char*>(text) : "NULL");
      }
      rows.push_back(std::move(row));
    }
    sqlite3_finalize(statement);
    return rows;
  }
  std::string Value(const std::string& sql) {
    auto rows = Rows(sql);
    return rows.empty() || rows[0].empty() ? std::string() : rows[0][0];
  }

 private:
  sqlite3* db_ = nullptr;
};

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
