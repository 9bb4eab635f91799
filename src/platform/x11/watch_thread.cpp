#include "platform/x11/watch_thread.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>

#include "common/steady_clock.h"

namespace velquo {

WatchThread::~WatchThread() {
  if (thread_.joinable()) {
    stop_ = true;
    Wake();
    thread_.join();
  }
  if (wakeRead_ >= 0) close(wakeRead_);
  if (wakeWrite_ >= 0) close(wakeWrite_);
}

bool WatchThread::Start(const Body& body) {
  std::lock_guard lock(startMutex_);
  if (started_) return running_;
  started_ = true;
  int fds[2];
  if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return false;
  wakeRead_ = fds[0];
  wakeWrite_ = fds[1];
  // The thread keeps its own share of the promise: it may still be inside set_value when
  // the answer is read here.
  auto ready = std::make_shared<std::promise<bool>>();
  std::future<bool> result = ready->get_future();
  thread_ = std::thread([body, ready] { body(*ready); });
  running_ = result.get();
  if (!running_) thread_.join();
  return running_;
}

void WatchThread::Wake() {
  if (wakeWrite_ < 0) return;
  char byte = 1;
  [[maybe_unused]] ssize_t n = write(wakeWrite_, &byte, 1);
}

void WatchThread::Sleep(int fd, std::int64_t deadlineMs) {
  int timeout = deadlineMs < 0
                    ? -1
                    : static_cast<int>(std::max<std::int64_t>(0, deadlineMs - SteadyMillis()));
  pollfd fds[2] = {{fd, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
  poll(fds, 2, timeout);
  if (fds[1].revents & POLLIN) {
    char buffer[64];
    while (read(wakeRead_, buffer, sizeof buffer) > 0) {
    }
  }
}

}  // namespace velquo
