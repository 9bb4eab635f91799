// Keyword cleaning and the LIKE matcher, with SQLite's built-in LIKE as the oracle: for
// well-formed UTF-8 without NUL, both must answer the same.
#include <fuzzer/FuzzedDataProvider.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/text.h"
#include "store/like_function.h"
#include "store/phrase_search.h"

namespace {

// The built-in LIKE of a connection that does not replace it.
bool BuiltInLike(const std::string& pattern, const std::string& text) {
  static sqlite3* db = [] {
    sqlite3* opened = nullptr;
    if (sqlite3_open(":memory:", &opened) != SQLITE_OK) std::abort();
    return opened;
  }();
  static sqlite3_stmt* statement = [] {
    sqlite3_stmt* prepared = nullptr;
    if (sqlite3_prepare_v2(db, "select ?1 like ?2", -1, &prepared, nullptr) != SQLITE_OK) {
      std::abort();
    }
    return prepared;
  }();
  sqlite3_reset(statement);
  sqlite3_bind_text(statement, 1, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
  sqlite3_bind_text(statement, 2, pattern.data(), static_cast<int>(pattern.size()), SQLITE_STATIC);
  if (sqlite3_step(statement) != SQLITE_ROW) std::abort();
  return sqlite3_column_int(statement, 0) != 0;
}

void Check(const std::string& pattern, const std::string& text) {
  const bool ours = velquo::LikeMatches(pattern, text);
  if (ours != BuiltInLike(pattern, text)) {
    std::fprintf(stderr, "LIKE disagrees (ours %d) for pattern [%s] text [%s]\n", ours,
                 pattern.c_str(), text.c_str());
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  FuzzedDataProvider data(bytes, size);
  const std::string rawPattern = data.ConsumeRandomLengthString(256);
  const std::string rawText = data.ConsumeRemainingBytesAsString();
  velquo::LikeMatches(rawPattern, rawText);

  const std::string keyword = velquo::CleanKeyword(rawPattern);
  if (!velquo::IsValidUtf8(keyword)) std::abort();
  if (keyword.find('\0') != std::string::npos) return 0;  // the built-in stops at a NUL
  std::string text = velquo::DropInvalidUtf8(rawText);
  std::erase(text, '\0');
  Check(keyword, text);
  Check("%" + keyword + "%", text);
  return 0;
}
