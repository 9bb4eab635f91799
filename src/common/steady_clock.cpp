#include "common/steady_clock.h"

#include <chrono>

namespace velquo {

std::int64_t SteadyMillis() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace velquo
