#pragma once

#include <condition_variable>
#include <map>
#include <mutex>

#include "platform/clipboard.h"

namespace velquo {

// A clipboard in memory. Its content is what was set last, by the code under test or by the
// test itself standing in for another application. Change watchers are called at once, on
// the thread that changed the content.
class FakeClipboard : public Clipboard {
 public:
  bool Set(const ClipboardContent& content) override;
  std::optional<std::string> Text() override;
  std::optional<std::string> Format(const std::string& name) override;
  bool HasFormat(const std::string& name) override;
  std::uint64_t ChangeCount() override;
  int WatchChanges(std::function<void()> callback) override;
  void UnwatchChanges(int id) override;
  bool WaitForChange(std::uint64_t since, std::chrono::milliseconds timeout) override;
  ClipboardContent Snapshot() override;
  std::uint64_t FetchCount() override;
  bool WaitForFetch(std::uint64_t since, std::chrono::milliseconds timeout) override;
  std::uint64_t SelectionChangeCount() override;
  bool WaitForSelectionChange(std::uint64_t since, std::chrono::milliseconds timeout) override;
  std::optional<std::string> SelectionText(std::chrono::milliseconds timeout) override;

  // Scripting.
  void FailSets(bool fail);  // Set refuses (the clipboard cannot be taken)
  void MarkFetched();        // another application fetched the content set last (once more)
  // Another application takes the selection with `text` (none: it offers no text).
  void Select(std::optional<std::string> text);
  // The selection's owner stops answering (or answers again).
  void SelectionSilent(bool silent);

  // What happened.
  ClipboardContent Content() const;

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  ClipboardContent content_;
  std::uint64_t changeCount_ = 0;
  bool failSets_ = false;
  std::uint64_t fetches_ = 0;
  std::optional<std::string> selection_;
  std::uint64_t selectionChanges_ = 0;
  bool selectionSilent_ = false;
  std::map<int, std::function<void()>> watchers_;
  int nextWatcher_ = 1;
};

}  // namespace velquo
