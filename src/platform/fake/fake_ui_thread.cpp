/*
 * Gives tests a UI thread they step by hand. Post and PostMessage append to a task queue under
 * mutex_, and RunPending drains that queue in order. PostMessage also records every message, but
 * it queues a handler call only once DispatchMessagesTo has set a handler.
 */
#include "platform/fake/fake_ui_thread.h"

namespace velquo {

void FakeUiThread::Post(std::function<void()> task) {
  std::lock_guard lock(mutex_);
  tasks_.push_back(std::move(task));
}

void FakeUiThread::PostMessage(MainMessage message) {
  std::lock_guard lock(mutex_);
  messages_.push_back(message);
  // The handler is captured by value, so a later DispatchMessagesTo does not change tasks already
  // queued.
  if (handler_) tasks_.push_back([handler = handler_, message] { handler(message); });
}

void FakeUiThread::DispatchMessagesTo(std::function<void(MainMessage)> handler) {
  std::lock_guard lock(mutex_);
  handler_ = std::move(handler);
}

int FakeUiThread::RunPending() {
  int ran = 0;
  for (;;) {
    std::function<void()> task;
    {
      std::lock_guard lock(mutex_);
      if (tasks_.empty()) return ran;
      task = std::move(tasks_.front());
      tasks_.pop_front();
    }
    // Runs outside the lock, so a task may post more tasks; they join this same loop and are
    // counted in the result.
    task();
    ++ran;
  }
}

std::vector<MainMessage> FakeUiThread::Messages() const {
  std::lock_guard lock(mutex_);
  return messages_;
}

}  // namespace velquo
