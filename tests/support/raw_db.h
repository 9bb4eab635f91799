#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/utf8_path.h"

namespace velquo::testing {

// A second, independent connection that inspects or edits the file as another tool would.
class RawDb {
 public:
  explicit RawDb(const std::filesystem::path& file) {
    sqlite3_open(PathUtf8(file).c_str(), &db_);
  }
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

// Overwrites a leaf page in the middle of `table` with bytes that are no b-tree page, as a
// damaged disk would: a scan of the table fails there, after the rows before it.
inline void DamageTablePage(const std::filesystem::path& file, const std::string& table) {
  long long page = 0, size = 0;
  {
    RawDb db(file);
    auto leaves =
        db.Rows("select pageno from dbstat where name='" + table + "' and pagetype='leaf'");
    ASSERT_GE(leaves.size(), 3u) << "the table needs more rows to have a middle page";
    page = std::stoll(leaves[leaves.size() / 2][0]);
    size = std::stoll(db.Value("pragma page_size"));
  }
  std::fstream out(file, std::ios::in | std::ios::out | std::ios::binary);
  out.seekp((page - 1) * size);
  out << std::string(static_cast<std::size_t>(size), '\x55');
  ASSERT_TRUE(out.flush()) << file;
}

}  // namespace velquo::testing
