#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

namespace velquo {

// A thread that lives as long as its owner: it sets itself up once, then sleeps in poll() on
// one socket (an X connection's) and a wake-up pipe until it is told to stop. Declare it
// after everything its body uses, so that it stops first.
class WatchThread {
 public:
  using Body = std::function<void(std::promise<bool>& ready)>;

  WatchThread() = default;
  ~WatchThread();  // stops the body at its next wake-up and joins it
  WatchThread(const WatchThread&) = delete;
  WatchThread& operator=(const WatchThread&) = delete;

  // Runs `body` on the thread the first time; the body tells through `ready` whether it is
  // set up, and loops while !Stopping(). Later calls return the first answer.
  bool Start(const Body& body);
  bool Stopping() const { return stop_; }
  void Wake();
  // Sleeps until `fd` is readable, a Wake(), or the steady-clock deadline (-1: none).
  void Sleep(int fd, std::int64_t deadlineMs);

 private:
  std::mutex startMutex_;
  bool started_ = false;
  bool running_ = false;
  int wakeRead_ = -1;
  int wakeWrite_ = -1;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace velquo
