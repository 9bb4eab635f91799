#include "store/keyboard_index.h"

#include <algorithm>

#include "common/han_chars.h"
#include "common/text.h"

namespace velquo {
namespace {

std::uint32_t LetterBit(char c) {
  return c >= 'a' && c <= 'z' ? 1u << (c - 'a') : 0;
}

// Whether `word` from `at` spells a run of readings that starts at character `i`: each
// character given by its whole reading or its initial (zh, ch and sh count as one), the last
// one possibly by the start of its reading.
bool SpellsFrom(const std::vector<std::uint16_t>& readings, std::size_t i, std::string_view word) {
  if (word.empty()) return true;
  if (i >= readings.size()) return false;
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
    for (const auto* keys : {&entry.keywordReadings, &entry.textReadings}) {
      for (std::uint16_t key : *keys) {
        for (std::uint16_t id : han::ReadingsOfKey(key)) {
          const std::string_view s = han::Syllable(id);
          if (!s.empty()) entry.initials |= LetterBit(s[0]);
        }
      }
    }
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

bool KeyboardIndex::PinyinMatches(const std::vector<std::uint16_t>& readings, std::string_view word) {
  for (std::size_t i = 0; i < readings.size(); ++i) {
    if (readings[i] != han::kNoReadings && SpellsFrom(readings, i, word)) return true;
  }
  return false;
}

bool KeyboardIndex::MatchOne(std::uint32_t phrase, const std::vector<Word>& words, Tier* tier) const {
  const Entry& e = entries_[phrase];
  Tier worst = Tier::KeywordStarts;
  for (const Word& w : words) {
    Tier t;
    if (e.keyword.starts_with(w.text)) {
      t = Tier::KeywordStarts;
    } else if (e.keyword.find(w.text) != std::string::npos) {
      t = Tier::KeywordContains;
    } else if (w.pinyin && (e.initials & w.initial) && PinyinMatches(e.keywordReadings, w.text)) {
      t = Tier::KeywordPinyin;
    } else if (e.text.find(w.text) != std::string::npos) {
      t = Tier::TextContains;
    } else if (w.pinyin && (e.initials & w.initial) && PinyinMatches(e.textReadings, w.text)) {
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
  const auto usesOf = [&](std::uint32_t phrase) {
    auto it = uses.find(phrases_[phrase].id);
    return it == uses.end() ? 0 : it->second;
  };
  const auto better = [&](const Hit& a, const Hit& b) {
    if (a.tier != b.tier) return a.tier < b.tier;
    const int ua = usesOf(a.phrase);
    const int ub = usesOf(b.phrase);
    if (ua != ub) return ua > ub;
    const int byTitle = phrases_[a.phrase].title.compare(phrases_[b.phrase].title);
    if (byTitle != 0) return byTitle < 0;
    return a.phrase < b.phrase;
  };
  const std::size_t keep = std::min(limit, hits.size());
  std::partial_sort(hits.begin(), hits.begin() + static_cast<std::ptrdiff_t>(keep), hits.end(), better);
  hits.resize(keep);
}

}  // namespace velquo
