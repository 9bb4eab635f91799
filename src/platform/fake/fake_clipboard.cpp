/*
 * Keeps the content, the counters and the selection under one mutex, and wakes every waiter
 * through one condition variable; each wait method rechecks its own counter. Set and Select are
 * the changes, and MarkFetched stands in for another application fetching. The scripting methods
 * change what later calls see.
 */
#include "platform/fake/fake_clipboard.h"

namespace velquo {

// Watchers are copied under the lock and called after it is released, so a watcher may call back
// into the clipboard without deadlocking on the non-recursive mutex. The fetch count restarts at 0
// because it counts fetches of the content set last. A refused Set changes nothing.
bool FakeClipboard::Set(const ClipboardContent& content) {
  std::vector<std::function<void()>> watchers;
  {
    std::lock_guard lock(mutex_);
    if (failSets_) return false;
    content_ = content;
    ++changeCount_;
    fetches_ = 0;
    for (const auto& [id, watcher] : watchers_) watchers.push_back(watcher);
  }
  changed_.notify_all();
  for (const auto& watcher : watchers) watcher();
  return true;
}

std::optional<std::string> FakeClipboard::Text() {
  std::lock_guard lock(mutex_);
  return content_.text;
}

// Only the named formats are searched, and the first matching name wins; text, html and files set
// through their own fields are not found here.
std::optional<std::string> FakeClipboard::Format(const std::string& name) {
  std::lock_guard lock(mutex_);
  for (const auto& [formatName, bytes] : content_.formats) {
    if (formatName == name) return bytes;
  }
  return std::nullopt;
}

bool FakeClipboard::HasFormat(const std::string& name) {
  return Format(name).has_value();
}

std::uint64_t FakeClipboard::ChangeCount() {
  std::lock_guard lock(mutex_);
  return changeCount_;
}

int FakeClipboard::WatchChanges(std::function<void()> callback) {
  std::lock_guard lock(mutex_);
  watchers_.emplace(nextWatcher_, std::move(callback));
  return nextWatcher_++;
}

void FakeClipboard::UnwatchChanges(int id) {
  std::lock_guard lock(mutex_);
  watchers_.erase(id);
}

bool FakeClipboard::WaitForChange(std::uint64_t since, std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  // True as soon as the count differs from `since`; false at timeout.
  return changed_.wait_for(lock, timeout, [&] { return changeCount_ != since; });
}

std::uint64_t FakeClipboard::SelectionChangeCount() {
  std::lock_guard lock(mutex_);
  return selectionChanges_;
}

bool FakeClipboard::WaitForSelectionChange(std::uint64_t since, std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, timeout, [&] { return selectionChanges_ != since; });
}

// The timeout is ignored: a silent owner yields none at once.
std::optional<std::string> FakeClipboard::SelectionText(std::chrono::milliseconds) {
  std::lock_guard lock(mutex_);
  return selectionSilent_ ? std::nullopt : selection_;
}

// Wakes waiters but calls no change watchers; only Set calls them.
void FakeClipboard::Select(std::optional<std::string> text) {
  {
    std::lock_guard lock(mutex_);
    selection_ = std::move(text);
    ++selectionChanges_;
  }
  changed_.notify_all();
}

void FakeClipboard::SelectionSilent(bool silent) {
  std::lock_guard lock(mutex_);
  selectionSilent_ = silent;
}

// All of content_ as set last, text, html and files included.
ClipboardContent FakeClipboard::Snapshot() {
  return Content();
}

std::uint64_t FakeClipboard::FetchCount() {
  std::lock_guard lock(mutex_);
  return fetches_;
}

bool FakeClipboard::WaitForFetch(std::uint64_t since, std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  // Strictly greater: with `since` 2, a third fetch is needed.
  return changed_.wait_for(lock, timeout, [&] { return fetches_ > since; });
}

void FakeClipboard::FailSets(bool fail) {
  std::lock_guard lock(mutex_);
  failSets_ = fail;
}

void FakeClipboard::MarkFetched() {
  {
    std::lock_guard lock(mutex_);
    ++fetches_;
  }
  changed_.notify_all();
}

ClipboardContent FakeClipboard::Content() const {
  std::lock_guard lock(mutex_);
  return content_;
}

}  // namespace velquo
