#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "store/match_result_set.h"
#include "store/use_rank.h"

namespace velquo {

class PhraseStore;
class Shell;
class UiThread;

// Turns selected text into a search keyword: bytes that are not well-formed UTF-8 dropped
// (half a character would otherwise match inside whole ones), spaces (0x20) trimmed at both
// ends, one CR LF
// removed at the start and one at the end, then a CR at any line start and an LF at any line
// end removed.
std::string CleanKeyword(std::string_view raw);

// A keyword is a word or a phrase: a longer selection is a passage, not something to look up.
inline constexpr std::size_t kMaxKeywordChars = 1000;
// True when the keyword holds more than kMaxKeywordChars characters.
bool KeywordTooLong(std::string_view keyword);

// Searches for selected text and publishes the latest result set. The set is built aside and
// swapped in under a lock, so a reader keeps a consistent snapshot while a newer search runs.
// With a source of use counts, the matches rank as keyboard search ranks its ties: the most
// used over its days first, then by title; without one they stay in table order.
class PhraseSearch {
 public:
  // The latest use counts, never null. Each search waits for them: they are kept at hand
  // (keyboard search's snapshot), not read from the file.
  using UseSource = std::function<std::shared_ptr<const UseCounts>()>;

  PhraseSearch(PhraseStore& store, Shell& shell, UiThread& uiThread, UseSource uses = {});

  // Rebuilds the result set for a cleaned, non-empty keyword.
  void SearchPhrases(std::string_view keyword);
  // Cleans `raw`; an empty keyword changes nothing, and one that is too long is refused with a
  // notice, the results kept. Otherwise searches, then shows the failure or no-match notice or
  // posts MainMessage::ShowMatches. Meant for a worker thread.
  void SearchForSelection(std::string_view raw);

  // The latest result set (empty before the first search); never null.
  std::shared_ptr<const MatchResultSet> Results() const;

  static constexpr std::string_view kNoMatchText = " 没有匹配内容，建议添加相应短语或换个词";
  static constexpr std::string_view kFailedText = "搜索失败：";
  static constexpr std::string_view kTooLongText = "选中的文字超过1000个字，不作为关键词搜索";

 private:
  std::shared_ptr<const MatchResultSet> Rebuild(std::string_view keyword);

  PhraseStore& store_;
  Shell& shell_;
  UiThread& uiThread_;
  UseSource uses_;
  mutable std::mutex mutex_;
  std::shared_ptr<const MatchResultSet> results_;
};

}  // namespace velquo
