#include "store/like_function.h"

#include <sqlite3.h>

#include <algorithm>
#include <unordered_map>

#include "common/text.h"

namespace velquo {
namespace {

constexpr std::uint32_t kAnyChar = 0xFFFFFFFF;  // "_"; no character reads as this value
constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// Reads one character at `pos` and moves past it. A byte that does not start a well-formed
// sequence stands for itself.
std::uint32_t ReadChar(std::string_view text, std::size_t& pos) {
  const auto lead = static_cast<unsigned char>(text[pos]);
  std::size_t length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  if (pos + length > text.size()) length = 1;
  std::uint32_t value = length == 1 ? lead : lead & (0x3F >> (length - 1));
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[pos + i]);
    if ((next & 0xC0) != 0x80) {
      ++pos;
      return lead;
    }
    value = (value << 6) | (next & 0x3F);
  }
  pos += length;
  return value;
}

std::uint32_t Fold(std::uint32_t c) {
  return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c;
}

// The folded characters of `text`, into a buffer kept by the caller.
void ReadFolded(std::string_view text, std::vector<std::uint32_t>& chars) {
  chars.clear();
  for (std::size_t pos = 0; pos < text.size();) chars.push_back(Fold(ReadChar(text, pos)));
}

void DeletePattern(void* pattern) {
  delete static_cast<LikePattern*>(pattern);
}

// True when the database keeps its text as UTF-8 (the default, and every file we create).
bool StoresUtf8(sqlite3* db) {
  sqlite3_stmt* statement = nullptr;
  bool utf8 = false;
  if (sqlite3_prepare_v2(db, "PRAGMA encoding", -1, &statement, nullptr) == SQLITE_OK &&
      sqlite3_step(statement) == SQLITE_ROW) {
    const auto* name = sqlite3_column_text(statement, 0);
    utf8 = name && std::string_view(reinterpret_cast<const char*>(name)) == "UTF-8";
  }
  sqlite3_finalize(statement);
  return utf8;
}

// One per connection, told on the first call (the file is read by then).
struct LikeConnection {
  enum class Text { Unknown, InPlace, Converted } text = Text::Unknown;
};

void DeleteConnection(void* data) {
  delete static_cast<LikeConnection*>(data);
}

// The bytes of a text argument. In a UTF-8 database they are read in place: asking for
// them as text would copy every value to add a terminating NUL.
std::string_view ArgumentText(sqlite3_context* context, sqlite3_value* value) {
  auto* connection = static_cast<LikeConnection*>(sqlite3_user_data(context));
  if (connection->text == LikeConnection::Text::Unknown) {
    connection->text = StoresUtf8(sqlite3_context_db_handle(context))
                           ? LikeConnection::Text::InPlace
                           : LikeConnection::Text::Converted;
  }
  const bool inPlace =
      connection->text == LikeConnection::Text::InPlace && sqlite3_value_type(value) == SQLITE_TEXT;
  const void* bytes = inPlace ? sqlite3_value_blob(value) : sqlite3_value_text(value);
  return {static_cast<const char*>(bytes), bytes ? std::size_t(sqlite3_value_bytes(value)) : 0};
}

void LikeFunction(sqlite3_context* context, int, sqlite3_value** args) {
  // "X LIKE Y" calls like(Y, X): the pattern comes first. NULL in, NULL out.
  if (sqlite3_value_type(args[0]) == SQLITE_NULL || sqlite3_value_type(args[1]) == SQLITE_NULL) {
    return;
  }
  const std::string_view pattern = ArgumentText(context, args[0]);
  const std::string_view subject = ArgumentText(context, args[1]);

  // A bound or literal pattern stays the same for every row: analyse it once per statement.
  auto* compiled = static_cast<LikePattern*>(sqlite3_get_auxdata(context, 0));
  if (!compiled || compiled->Source() != pattern) {
    sqlite3_set_auxdata(context, 0, new LikePattern(pattern), DeletePattern);
    compiled = static_cast<LikePattern*>(sqlite3_get_auxdata(context, 0));
  }
  sqlite3_result_int(context,
                     compiled ? compiled->Matches(subject) : LikeMatches(pattern, subject));
}

// Each run of wildcards that holds a "%" becomes its "_"s then one "%": both match any run of
// at least that many characters, and a keyword of thousands of "%" costs no more than one.
std::string CollapseWildcards(std::string_view pattern) {
  std::string collapsed;
  collapsed.reserve(pattern.size());
  for (std::size_t pos = 0; pos < pattern.size();) {
    const std::size_t end = std::min(pattern.find_first_not_of("%_", pos), pattern.size());
    if (end == pos) {
      collapsed += pattern[pos++];
      continue;
    }
    const std::string_view run = pattern.substr(pos, end - pos);
    const auto anyChars = static_cast<std::size_t>(std::count(run.begin(), run.end(), '_'));
    collapsed.append(anyChars, '_');
    if (anyChars < run.size()) collapsed += '%';
    pos = end;
  }
  return collapsed;
}

}  // namespace

// A run of the pattern between two "%"s: characters and "_", found with Shift-And. Bit i of
// the state says the piece's first i+1 characters match the text ending at the current one.
struct LikePattern::Piece {
  std::vector<std::uint32_t> chars;    // folded; kAnyChar for "_"
  std::size_t words = 0;               // 64-bit words of a state
  bool anyOnly = true;                 // only "_": matches wherever enough characters are left
  std::vector<std::uint64_t> anyBits;  // the positions of "_"
  // The positions of each character: a character that stands in many positions gets its
  // whole mask ready, the others are built when they are read; memory stays a small multiple
  // of the piece's length whatever it holds.
  std::unordered_map<std::uint32_t, std::vector<std::uint64_t>> masks;
  std::unordered_map<std::uint32_t, std::vector<std::size_t>> positions;

  void Prepare() {
    words = (chars.size() + 63) / 64;
    anyBits.assign(words, 0);
    for (std::size_t i = 0; i < chars.size(); ++i) {
      if (chars[i] == kAnyChar) {
        anyBits[i / 64] |= std::uint64_t{1} << (i % 64);
      } else {
        anyOnly = false;
        positions[chars[i]].push_back(i);
      }
    }
    for (auto it = positions.begin(); it != positions.end();) {
      if (it->second.size() <= words) {
        ++it;
        continue;
      }
      std::vector<std::uint64_t>& mask = masks[it->first] = anyBits;
      for (std::size_t i : it->second) mask[i / 64] |= std::uint64_t{1} << (i % 64);
      it = positions.erase(it);
    }
  }

  const std::uint64_t* MaskFor(std::uint32_t c, std::vector<std::uint64_t>& scratch) const {
    if (auto full = masks.find(c); full != masks.end()) return full->second.data();
    auto some = positions.find(c);
    if (some == positions.end()) return anyBits.data();
    scratch = anyBits;
    for (std::size_t i : some->second) scratch[i / 64] |= std::uint64_t{1} << (i % 64);
    return scratch.data();
  }

  bool MatchesAt(const std::vector<std::uint32_t>& text, std::size_t at) const {
    for (std::size_t i = 0; i < chars.size(); ++i) {
      if (chars[i] != kAnyChar && chars[i] != text[at + i]) return false;
    }
    return true;
  }

  // The start of the leftmost match lying within [from, end), or kNone.
  std::size_t Find(const std::vector<std::uint32_t>& text, std::size_t from, std::size_t end,
                   std::vector<std::uint64_t>& state, std::vector<std::uint64_t>& scratch) const {
    const std::size_t n = chars.size();
    if (from > end || end - from < n) return kNone;
    if (anyOnly) return from;
    state.assign(words, 0);
    const std::uint64_t last = std::uint64_t{1} << ((n - 1) % 64);
    for (std::size_t j = from; j < end; ++j) {
      const std::uint64_t* mask = MaskFor(text[j], scratch);
      std::uint64_t carry = 1;
      for (std::size_t w = 0; w < words; ++w) {
        const std::uint64_t bits = state[w];
        state[w] = ((bits << 1) | carry) & mask[w];
        carry = bits >> 63;
      }
      if (state[words - 1] & last) return j + 1 - n;
    }
    return kNone;
  }
};

LikePattern::LikePattern(std::string_view source) : pattern_(source) {
  // "%" and "_" are single bytes that no UTF-8 sequence contains, so runs are found bytewise.
  const std::string collapsed = CollapseWildcards(source);
  const std::string_view pattern = collapsed;
  if (pattern.size() >= 2 && pattern.front() == '%' && pattern.back() == '%') {
    const std::string_view word = pattern.substr(1, pattern.size() - 2);
    // Bytes match bytes only when the word is well-formed: half a character would match
    // inside whole ones.
    if (word.find_first_of("%_") == std::string_view::npos && IsValidUtf8(word)) {
      plainWord_ = true;
      word_ = word;
      return;
    }
  }
  pieces_.emplace_back();
  for (std::size_t pos = 0; pos < pattern.size();) {
    const std::uint32_t c = ReadChar(pattern, pos);
    if (c == '%') {
      pieces_.emplace_back();
    } else {
      pieces_.back().chars.push_back(c == '_' ? kAnyChar : Fold(c));
      ++leastChars_;
    }
  }
  for (Piece& piece : pieces_) piece.Prepare();
}

LikePattern::~LikePattern() = default;

bool LikePattern::Matches(std::string_view text) const {
  // A valid UTF-8 word only ever matches on character boundaries of valid UTF-8 text.
  if (plainWord_) return FindNoCase(text, word_) != std::string_view::npos;

  thread_local std::vector<std::uint32_t> chars;
  thread_local std::vector<std::uint64_t> state, scratch;
  ReadFolded(text, chars);
  if (chars.size() < leastChars_) return false;
  const Piece& first = pieces_.front();
  const Piece& last = pieces_.back();
  if (pieces_.size() == 1) return chars.size() == first.chars.size() && first.MatchesAt(chars, 0);

  // The first piece is anchored at the start and the last at the end; each piece between
  // them is taken at its leftmost place, which leaves the most room for the rest.
  if (!first.MatchesAt(chars, 0)) return false;
  std::size_t pos = first.chars.size();
  const std::size_t lastStart = chars.size() - last.chars.size();
  for (std::size_t i = 1; i + 1 < pieces_.size(); ++i) {
    const Piece& piece = pieces_[i];
    const std::size_t at = piece.Find(chars, pos, lastStart, state, scratch);
    if (at == kNone) return false;
    pos = at + piece.chars.size();
  }
  return pos <= lastStart && last.MatchesAt(chars, lastStart);
}

bool LikeMatches(std::string_view pattern, std::string_view text) {
  return LikePattern(pattern).Matches(text);
}

bool RegisterLikeFunction(sqlite3* db) {
  // SQLite takes the connection data even when registering fails, and deletes it.
  return sqlite3_create_function_v2(db, "like", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                    new LikeConnection, LikeFunction, nullptr, nullptr,
                                    DeleteConnection) == SQLITE_OK;
}

}  // namespace velquo
