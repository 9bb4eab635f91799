/*
 * Thin wrappers over std::chrono::steady_clock and std::this_thread::sleep_for, with milliseconds
 * counted from that clock's own epoch.
 */
#include "common/steady_clock.h"

#include <thread>

namespace velquo {

std::int64_t SteadyMillis() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void SleepFor(std::chrono::milliseconds duration) {
  std::this_thread::sleep_for(duration);
}

}  // namespace velquo
