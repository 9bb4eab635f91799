#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>

#include "platform/clipboard.h"

namespace velquo {

// The desktop clipboard through QClipboard. Create it on the GUI thread after the
// application object. Calls from other threads are carried out on the GUI thread, which
// owns the clipboard and answers other applications' requests, while the caller waits; so a
// worker must never call it while the GUI thread waits for that worker.
class QtClipboard : public Clipboard {
 public:
  QtClipboard();
  ~QtClipboard() override;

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

  // Shared with the contents we hand to Qt, which may outlive us.
  struct FetchState;

 private:
  bool OnUiThread() const;
  // Runs `read` on the UI thread with our own reads of our own content not counted as fetches.
  template <typename F>
  auto ReadOwn(F read);
  template <typename F>
  auto RunOnUi(F task) -> decltype(task());
  void Changed();
  void SelectionChanged();

  QObject context_;
  std::shared_ptr<FetchState> fetch_;
  std::unique_ptr<QAbstractNativeEventFilter> refusals_;
  QMetaObject::Connection connection_;
  QMetaObject::Connection selectionConnection_;

  std::mutex mutex_;
  std::condition_variable changed_;
  std::uint64_t changes_ = 0;
  std::uint64_t selectionChanges_ = 0;
  std::map<int, std::function<void()>> watchers_;
  int nextWatcher_ = 1;
};

}  // namespace velquo
