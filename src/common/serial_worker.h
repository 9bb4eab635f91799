#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace velquo {

// Runs tasks one at a time, in the order they were posted, on a thread of its own, so that
// work which must never interleave (two pastes, a paste and a selection copy) stays apart
// without blocking the poster. The thread starts with the first task.
class SerialWorker {
 public:
  SerialWorker() = default;
  ~SerialWorker();  // finishes the queued tasks
  SerialWorker(const SerialWorker&) = delete;
  SerialWorker& operator=(const SerialWorker&) = delete;

  void Post(std::function<void()> task);
  // Waits until every task posted so far has run (tests and shutdown).
  void WaitIdle();

 private:
  void Run();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<std::function<void()>> tasks_;
  bool running_ = false;  // a task is being run
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace velquo
