#pragma once

#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/ui_thread.h"

namespace velquo {

// Queues posted tasks until the test runs them; records posted messages in order.
class FakeUiThread : public UiThread {
 public:
  void Post(std::function<void()> task) override;
  void PostMessage(MainMessage message) override;
  bool IsUiThread() const override { return std::this_thread::get_id() == owner_; }

  // From now on every posted message also queues a task that hands it to `handler`, as the
  // main window dispatches its messages.
  void DispatchMessagesTo(std::function<void(MainMessage)> handler);

  // Runs every queued task (including tasks those tasks post); returns how many ran.
  int RunPending();
  std::vector<MainMessage> Messages() const;

 private:
  std::thread::id owner_ = std::this_thread::get_id();
  mutable std::mutex mutex_;
  std::deque<std::function<void()>> tasks_;
  std::vector<MainMessage> messages_;
  std::function<void(MainMessage)> handler_;
};

}  // namespace velquo
