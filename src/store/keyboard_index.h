#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "store/records.h"
#include "store/use_rank.h"

namespace velquo {

// The phrases as keyboard search reads them, built once per change of the library (on a
// worker: it folds every text): keywords and text with ASCII letters lowered and traditional
// characters simplified, and the pinyin readings of the keywords and of the text's first
// characters.
class KeyboardIndex {
 public:
  static constexpr std::size_t kPinyinChars = 200;
  // Longer query words are not tried as pinyin (a 10,000-letter paste would only cost time).
  static constexpr std::size_t kMaxPinyinWord = 64;

  // How a phrase matched; lower is better.
  enum class Tier : std::uint8_t {
    KeywordStarts,
    KeywordContains,
    KeywordPinyin,
    TextContains,
    TextPinyin,
  };
  struct Hit {
    std::uint32_t phrase;  // index into Phrases()
    Tier tier;
  };

  explicit KeyboardIndex(std::vector<Phrase> phrases);

  const std::vector<Phrase>& Phrases() const { return phrases_; }

  // Every phrase that matches each space-separated word of `query` (in any of the ways of
  // Tier; its tier is the weakest of its words), in index order. With `within`, only those
  // phrases are tried: the hits of a query that this one extends.
  std::vector<Hit> Match(std::string_view query, const std::vector<Hit>* within = nullptr) const;
  // Sorts the hits best first: by tier, then by uses (more first), then by keywords, and keeps
  // at most `limit`.
  void Rank(std::vector<Hit>& hits, const UseCounts& uses, std::size_t limit) const;

 private:
  using LetterPairs = std::array<std::uint64_t, (26 * 26 + 63) / 64>;
  struct Entry {
    std::string keyword;  // folded
    std::string text;     // folded
    std::vector<std::uint16_t> keywordReadings;  // han::ReadingsKey per character
    std::vector<std::uint16_t> textReadings;     // of the first kPinyinChars characters
    // Bit per letter (a = bit 0): ASCII letters held, letters that start a reading.
    std::uint32_t keywordLetters = 0;
    std::uint32_t textLetters = 0;
    std::uint32_t keywordInitials = 0;
    std::uint32_t textInitials = 0;
    // The two-letter words the text's readings spell (bit first * 26 + second): a longer word
    // whose first two are not among them is spelled nowhere, and the readings are left unread.
    LetterPairs textPairs{};
  };
  struct Word {
    std::string text;     // folded
    bool pinyin = false;  // only letters, short enough
    std::uint32_t initial = 0;
    std::uint32_t letters = 0;
    int pair = -1;  // its first two letters' bit in LetterPairs; -1 for a single letter
  };

  static std::vector<std::uint16_t> ReadingKeys(std::string_view folded, std::size_t maxChars);
  static LetterPairs PairsOf(const std::vector<std::uint16_t>& readings);
  static bool HasPair(const LetterPairs& pairs, int pair);
  static bool PinyinMatches(const std::vector<std::uint16_t>& readings, std::uint32_t initials,
                            const Word& word);
  // Whether `field` holds `word`; `letters` (of the field) rule most fields out unread.
  static bool Contains(const std::string& field, std::uint32_t letters, const Word& word);
  static bool TextSpells(const Entry& e, const Word& w);
  bool MatchOne(std::uint32_t phrase, const std::vector<Word>& words, Tier* tier) const;

  std::vector<Phrase> phrases_;
  std::vector<Entry> entries_;
};

}  // namespace velquo
