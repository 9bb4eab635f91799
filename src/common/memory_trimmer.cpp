/*
 * Runs the trim function on its own thread, first at once and then once per period. The destructor
 * sets stop_ under the mutex and notifies, so the wait ends at once; trim itself runs without the
 * lock.
 */
#include "common/memory_trimmer.h"

#include "common/os_services.h"

namespace velquo {

MemoryTrimmer::MemoryTrimmer(std::chrono::milliseconds period, Trim trim) {
  if (!trim) trim = ReleaseFreeMemory;
  thread_ = std::thread([this, period, trim = std::move(trim)] {
    std::unique_lock lock(mutex_);
    while (!stop_) {
      lock.unlock();
      trim();
      lock.lock();
      wake_.wait_for(lock, period, [this] { return stop_; });
    }
  });
}

MemoryTrimmer::~MemoryTrimmer() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

}  // namespace velquo
