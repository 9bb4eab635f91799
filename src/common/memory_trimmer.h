#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace velquo {

// Hands memory the program no longer uses back to the system, once per period, for as long
// as it lives.
class MemoryTrimmer {
 public:
  using Trim = std::function<void()>;
  // `trim` defaults to ReleaseFreeMemory().
  explicit MemoryTrimmer(std::chrono::milliseconds period = std::chrono::milliseconds(2000),
                         Trim trim = {});
  ~MemoryTrimmer();  // stops at once, without waiting for the period to end
  MemoryTrimmer(const MemoryTrimmer&) = delete;
  MemoryTrimmer& operator=(const MemoryTrimmer&) = delete;

 private:
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace velquo
