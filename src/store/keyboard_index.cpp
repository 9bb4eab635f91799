#include "store/keyboard_index.h"

#include <algorithm>
#include <bit>

#include "common/han_chars.h"
#include "common/text.h"

namespace velquo {
namespace {

std::uint32_t LetterBit(char c) {
  return c >= 'a' && c <= 'z' ? 1u << (c - 'a') : 0;
}

std::uint32_t LettersOf(std::string_view folded) {
  std::uint32_t letters = 0;
  for (char c : folded) letters |= LetterBit(c);
  return letters;
}

std::uint32_t InitialsOf(const std::vector<std::uint16_t>& readings) {
  std::uint32_t initials = 0;
  const std::uint32_t* table = han::InitialsTable();
  for (std::uint16_t key : readings) initials |= table[key];
  return initials;
}

// Whether `word` from `at` spells a run of readings that starts at character `i`: each
// character given by its whole reading or its initial (zh, ch and sh count as one), the last
// one possibly by the start of its reading.
bool SpellsFrom(const std::vector<std::uint16_t>& readings, std::size_t i, std::string_view word) {
  if (word.empty()) return true;
  if (i >= readings.size() || !(han::InitialsTable()[readings[i]] & LetterBit(word[0]))) {
    return false;
  }
  for (std::uint16_t id : han::ReadingsOfKey(readings[i])) {
    const std::string_view s = han::Syllable(id);
    if (s.empty() || s[0] != word[0]) continue;
    if (s.starts_with(word)) return true;
    if (word.starts_with(s) && SpellsFrom(readings, i + 1, word.substr(s.size()))) return true;
    const std::size_t initial = s.size() > 1 && s[1] == 'h' && (s[0] == 'z' || s[0] == 'c' || s[0] == 's') ? 2 : 1;
    if (initial < s.size() && word.substr(0, initial) == s.substr(0, initial) &&
        SpellsFrom(readings, i + 1, word.substr(initial))) {
      return true;
    }
    if (initial == 2 && SpellsFrom(readings, i + 1, word.substr(1))) return true;
  }
  return false;
}

}  // namespace

KeyboardIndex::KeyboardIndex(std::vector<Phrase> phrases) : phrases_(std::move(phrases)) {
  entries_.reserve(phrases_.size());
  for (const Phrase& phrase : phrases_) {
    Entry entry;
    entry.keyword = han::FoldForSearch(phrase.title);
    entry.text = han::FoldForSearch(phrase.content);
    entry.keywordReadings = ReadingKeys(entry.keyword, std::string::npos);
    entry.textReadings = ReadingKeys(entry.text, kPinyinChars);
    entry.keywordLetters = LettersOf(entry.keyword);
    entry.textLetters = LettersOf(entry.text);
    entry.keywordInitials = InitialsOf(entry.keywordReadings);
    entry.textInitials = InitialsOf(entry.textReadings);
    entry.textPairs = PairsOf(entry.textReadings);
    entries_.push_back(std::move(entry));
  }
}

std::vector<std::uint16_t> KeyboardIndex::ReadingKeys(std::string_view folded, std::size_t maxChars) {
  std::vector<std::uint16_t> keys;
  bool any = false;
  for (std::size_t pos = 0; pos < folded.size() && keys.size() < maxChars;) {
    keys.push_back(han::ReadingsKey(NextUtf8(folded, &pos)));
    any = any || keys.back() != han::kNoReadings;
  }
  if (!any) keys.clear();  // nothing to spell: keep no memory for it
  keys.shrink_to_fit();
  return keys;
}

KeyboardIndex::LetterPairs KeyboardIndex::PairsOf(const std::vector<std::uint16_t>& readings) {
  LetterPairs pairs{};
  const auto add = [&](char first, std::uint32_t seconds) {
    for (; seconds; seconds &= seconds - 1) {
      const int bit = (first - 'a') * 26 + std::countr_zero(seconds);
      pairs[static_cast<std::size_t>(bit) / 64] |= std::uint64_t{1} << (bit % 64);
    }
  };
  const std::uint32_t* starts = han::InitialsTable();
  for (std::size_t i = 0; i < readings.size(); ++i) {
    // Two letters of one reading, or a reading's first letter and the next one's.
    const std::uint32_t next = i + 1 < readings.size() ? starts[readings[i + 1]] : 0;
    for (std::uint16_t id : han::ReadingsOfKey(readings[i])) {
      const std::string_view s = han::Syllable(id);
      if (s.empty()) continue;
      add(s[0], next | (s.size() > 1 ? LetterBit(s[1]) : 0));
    }
  }
  return pairs;
}

bool KeyboardIndex::HasPair(const LetterPairs& pairs, int pair) {
  return (pairs[static_cast<std::size_t>(pair) / 64] >> (pair % 64)) & 1;
}

bool KeyboardIndex::PinyinMatches(const std::vector<std::uint16_t>& readings,
                                  std::uint32_t initials, const Word& word) {
  if (!word.pinyin || !(initials & word.initial)) return false;
  // One letter is the start of a reading, which the initials already tell.
  if (word.text.size() == 1) return true;
  const std::uint32_t* starts = han::InitialsTable();
  const std::uint32_t* seconds = han::SecondLettersTable();
  const std::uint32_t next = LetterBit(word.text[1]);
  const std::size_t n = readings.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (!(starts[readings[i]] & word.initial)) continue;
    // The second letter goes on this reading or starts the next one.
    if (!(seconds[readings[i]] & next) && !(i + 1 < n && (starts[readings[i + 1]] & next))) {
      continue;
    }
    if (SpellsFrom(readings, i, word.text)) return true;
  }
  return false;
}

bool KeyboardIndex::TextSpells(const Entry& e, const Word& w) {
  if (w.pair < 0) return PinyinMatches(e.textReadings, e.textInitials, w);
  // The pairs are exactly the two-letter words spelled: only a longer word needs the readings.
  if (!HasPair(e.textPairs, w.pair)) return false;
  return w.text.size() == 2 || PinyinMatches(e.textReadings, e.textInitials, w);
}

bool KeyboardIndex::Contains(const std::string& field, std::uint32_t letters, const Word& word) {
  return (word.letters & ~letters) == 0 && FindNoCase(field, word.text) != std::string::npos;
}

bool KeyboardIndex::MatchOne(std::uint32_t phrase, const std::vector<Word>& words, Tier* tier) const {
  const Entry& e = entries_[phrase];
  Tier worst = Tier::KeywordStarts;
  for (const Word& w : words) {
    Tier t;
    if (e.keyword.starts_with(w.text)) {
      t = Tier::KeywordStarts;
    } else if (Contains(e.keyword, e.keywordLetters, w)) {
      t = Tier::KeywordContains;
    } else if (PinyinMatches(e.keywordReadings, e.keywordInitials, w)) {
      t = Tier::KeywordPinyin;
    } else if (Contains(e.text, e.textLetters, w)) {
      t = Tier::TextContains;
    } else if (TextSpells(e, w)) {
      t = Tier::TextPinyin;
    } else {
      return false;
    }
    worst = std::max(worst, t);
  }
  *tier = worst;
  return true;
}

std::vector<KeyboardIndex::Hit> KeyboardIndex::Match(std::string_view query,
                                                     const std::vector<Hit>* within) const {
  std::vector<Word> words;
  for (const std::string& piece : SplitSkipEmpty(han::FoldForSearch(query), " ")) {
    Word w{piece};
    w.pinyin = piece.size() <= kMaxPinyinWord &&
               std::ranges::all_of(piece, [](char c) { return c >= 'a' && c <= 'z'; });
    w.initial = LetterBit(piece[0]);
    w.letters = LettersOf(piece);
    if (w.pinyin && piece.size() > 1) w.pair = (piece[0] - 'a') * 26 + (piece[1] - 'a');
    words.push_back(std::move(w));
  }
  std::vector<Hit> hits;
  const auto consider = [&](std::uint32_t phrase) {
    Tier tier;
    if (MatchOne(phrase, words, &tier)) hits.push_back({phrase, tier});
  };
  if (within) {
    for (const Hit& hit : *within) consider(hit.phrase);
  } else {
    for (std::uint32_t i = 0; i < entries_.size(); ++i) consider(i);
  }
  return hits;
}

void KeyboardIndex::Rank(std::vector<Hit>& hits, const UseCounts& uses, std::size_t limit) const {
  struct Ranked {
    Hit hit;
    int uses;
  };
  // Each phrase's uses looked up once, not at every comparison.
  std::vector<Ranked> ranked;
  ranked.reserve(hits.size());
  for (const Hit& hit : hits) ranked.push_back({hit, UsesOf(uses, phrases_[hit.phrase].id)});
  const auto better = [&](const Ranked& a, const Ranked& b) {
    if (a.hit.tier != b.hit.tier) return a.hit.tier < b.hit.tier;
    const std::strong_ordering byUse =
        ByUse(a.uses, phrases_[a.hit.phrase].title, b.uses, phrases_[b.hit.phrase].title);
    if (byUse != 0) return byUse < 0;
    return a.hit.phrase < b.hit.phrase;
  };
  const std::size_t keep = std::min(limit, ranked.size());
  std::partial_sort(ranked.begin(), ranked.begin() + static_cast<std::ptrdiff_t>(keep),
                    ranked.end(), better);
  hits.resize(keep);
  for (std::size_t i = 0; i < keep; ++i) hits[i] = ranked[i].hit;
}

}  // namespace velquo
