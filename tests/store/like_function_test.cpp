/*
 * Checks LikeMatches against SQLite's own LIKE, run through BuiltInLike on a plain in-memory
 * connection, over chosen, random, long and wildcard-heavy pairs. It then checks that after
 * RegisterLikeFunction the SQL operator folds ASCII case only and keeps NULL results. BuiltInLike
 * prepares one statement and resets and rebinds it for each comparison.
 */
#include "store/like_function.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <random>
#include <string>
#include <vector>

namespace velquo {
namespace {

// The built-in LIKE of a plain connection is the reference.
class BuiltInLike {
 public:
  BuiltInLike() {
    sqlite3_open(":memory:", &db_);
    // The text is ?1 and the pattern ?2, following SQL's order text LIKE pattern; Matches binds
    // them that way round.
    sqlite3_prepare_v2(db_, "select ?1 like ?2", -1, &statement_, nullptr);
  }
  ~BuiltInLike() {
    sqlite3_finalize(statement_);
    sqlite3_close(db_);
  }
  bool Matches(const std::string& pattern, const std::string& text) {
    // Reset ends the previous run so the one prepared statement can be stepped again.
    sqlite3_reset(statement_);
    // SQLITE_TRANSIENT has SQLite copy the bytes, and the explicit byte length spares it a scan
    // for a terminator.
    sqlite3_bind_text(statement_, 1, text.data(), int(text.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(statement_, 2, pattern.data(), int(pattern.size()), SQLITE_TRANSIENT);
    EXPECT_EQ(sqlite3_step(statement_), SQLITE_ROW);
    return sqlite3_column_int(statement_, 0) != 0;
  }

 private:
  sqlite3* db_ = nullptr;
  sqlite3_stmt* statement_ = nullptr;
};

// 23 patterns by 18 texts give 414 pairs, covering ASCII case (a against A), full-width letters,
// quotes, a backslash, CR LF, a four-byte emoji and multibyte characters under _.
TEST(LikeMatches, AgreesWithTheBuiltInOnChosenCases) {
  const std::vector<std::string> patterns = {"",       "%",     "%%",    "_",      "__",   "a",
                                             "%a%",    "%A_c%", "_b%",   "%退换%", "%ｂ%", "a%b%c",
                                             "%'%",    "100%",  "%_%_%", "%微_%",  "微笑", "%\\%",
                                             "%\r\n%", "%😀%",   "%b",    "a%",     "%bc%%"};
  const std::vector<std::string> texts = {
      "",     "a",       "abc",  "ABC",    "xAbCx",  "退换货", "支持退换货。", "ａｂｃ", "ＡＢＣ",
      "it's", "100% ok", "微笑", "[微笑]", "a\r\nb", "😀",      "a\\b",         "abcbc",  "a_b"};
  BuiltInLike reference;
  for (const std::string& pattern : patterns) {
    for (const std::string& text : texts) {
      EXPECT_EQ(LikeMatches(pattern, text), reference.Matches(pattern, text))
          << "'" << text << "' like '" << pattern << "'";
    }
  }
}

TEST(LikeMatches, AgreesWithTheBuiltInOnRandomCases) {
  const std::vector<std::string> letters = {"a", "A", "b", "B", "中", "微", "😀", "ａ", " ", "'"};
  const std::vector<std::string> wild = {"%", "_"};
  // A fixed seed makes any failing pair reproducible; ASSERT stops at the first disagreement.
  std::mt19937 random(7);
  auto make = [&](bool withWildcards) {
    std::string s;
    // Length counts pieces, not bytes: one 😀 piece adds four bytes.
    int length = std::uniform_int_distribution<int>(0, 7)(random);
    for (int i = 0; i < length; ++i) {
      // About one piece in three is a wildcard; texts are built without any, so only patterns
      // carry them.
      if (withWildcards && random() % 3 == 0) {
        s += wild[random() % wild.size()];
      } else {
        s += letters[random() % letters.size()];
      }
    }
    return s;
  };
  BuiltInLike reference;
  for (int i = 0; i < 20000; ++i) {
    const std::string pattern = make(true);
    const std::string text = make(false);
    ASSERT_EQ(LikeMatches(pattern, text), reference.Matches(pattern, text))
        << "'" << text << "' like '" << pattern << "'";
  }
}

TEST(LikeMatches, AgreesWithTheBuiltInOnLongPiecesAndManyPercents) {
  // Pieces longer than 64 characters take several state words; few letters make many
  // partial matches.
  std::mt19937 random(11);
  auto make = [&](int maxLength, const std::vector<std::string>& alphabet) {
    std::string s;
    const int length = std::uniform_int_distribution<int>(0, maxLength)(random);
    for (int i = 0; i < length; ++i) s += alphabet[random() % alphabet.size()];
    return s;
  };
  BuiltInLike reference;
  for (int i = 0; i < 3000; ++i) {
    // Odd rounds allow patterns up to 150 pieces, even rounds up to 12; _ is listed twice to weigh
    // it double, and B against the text's b exercises case folding.
    const std::string pattern = make(i % 2 ? 150 : 12, {"a", "B", "中", "_", "_", "%"});
    const std::string text = make(300, {"a", "b", "中"});
    ASSERT_EQ(LikeMatches(pattern, text), reference.Matches(pattern, text))
        << "'" << text << "' like '" << pattern << "'";
  }
}

TEST(LikeMatches, WildcardRunsAndRepeatedLettersAgreeWithTheBuiltIn) {
  // Runs of wildcards are read as their "_"s then one "%"; a plain word that keeps
  // half-matching is searched linearly. Both must answer as the built-in does.
  const std::string as(1000, 'a');
  // Against a text of a's, each alignment matches 499 letters before failing on the b.
  const std::string word = std::string(499, 'a') + "b";
  struct Case {
    std::string pattern;
    std::string text;
  } cases[] = {
      {std::string(10000, '%'), ""},
      {std::string(10000, '%'), "x"},
      {"%" + std::string(5000, '%') + "a" + std::string(5000, '%'), "bab"},
      {"%" + std::string(5000, '%') + "a" + std::string(5000, '%'), "bbb"},
      {"%_%_%", "a"},
      {"%_%_%", "ab"},
      {"%_%%_%", "中文"},
      {"_%%_", "a"},
      {"a%%%%b", "ab"},
      {"a%%%%b", "axxb"},
      {"a%_%b", "ab"},
      {"a%_%b", "acb"},
      {"%%a%_%%_b%%", "xaybzb"},
      {"%%a%_%%_b%%", "aybb"},
      {"%" + word + "%", as},
      {"%" + word + "%", as + "b"},
      {"%" + word + "%", as + "B"},
      {"%" + word + "%", std::string(499, 'A') + "b"},
      {"%" + word + "%", std::string(498, 'a') + "b"},
      {"%" + std::string(300, 'a') + "%", std::string(299, 'a')},
      {"%aab%", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab"},
      {"%abab%c%", "abababababababababc"},
      {"%" + std::string(100, '_') + "%", std::string(99, 'a')},
      {"%" + std::string(100, '_') + "%", std::string(100, 'a')},
  };
  // Examples: %_%_% needs two characters, so a fails and ab matches; 中文 is two characters though
  // six bytes, so %_%%_% matches it; the 500-letter word is found in the a's followed by B because
  // ASCII case folds, but not in 498 a's then b.
  BuiltInLike reference;
  for (const Case& c : cases) {
    EXPECT_EQ(LikeMatches(c.pattern, c.text), reference.Matches(c.pattern, c.text))
        << "'" << c.text.substr(0, 40) << "' like '" << c.pattern.substr(0, 40) << "'";
  }
}

TEST(LikeMatches, LongestPatternTheBuiltInTakes) {
  // 50,000 bytes is SQLite's limit for a LIKE pattern.
  const std::string anyChars = "%" + std::string(49998, '_') + "%";
  const std::string longText(49998, 'x');
  EXPECT_TRUE(LikeMatches(anyChars, longText));
  EXPECT_FALSE(LikeMatches(anyChars, longText.substr(1)));
  std::string mixed = "%";
  while (mixed.size() < 49990) mixed += "a_";
  mixed += "b%";
  EXPECT_FALSE(LikeMatches(mixed, std::string(60000, 'a')));
  EXPECT_TRUE(LikeMatches(mixed, std::string(60000, 'a') + "b"));
}

TEST(LikeMatches, RegisteredFunctionServesTheOperatorAndKeepsNull) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
  ASSERT_TRUE(RegisterLikeFunction(db));
  sqlite3_stmt* statement = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db,
                               "select 'Xabc' like '%ABC%', 'ａｂｃ' like '%ABC%', "
                               "null like '%', 'a' like null",
                               -1, &statement, nullptr),
            SQLITE_OK);
  // 'Xabc' matches through ASCII folding, the full-width letters stay unfolded and give 0, and a
  // NULL on either side gives NULL rather than 0.
  ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(statement, 0), 1);
  EXPECT_EQ(sqlite3_column_int(statement, 1), 0);
  EXPECT_EQ(sqlite3_column_type(statement, 2), SQLITE_NULL);
  EXPECT_EQ(sqlite3_column_type(statement, 3), SQLITE_NULL);
  sqlite3_finalize(statement);
  sqlite3_close(db);
}

}  // namespace
}  // namespace velquo
