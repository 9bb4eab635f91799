#pragma once

#include <chrono>
#include <cstdint>

namespace velquo {

// Milliseconds of a clock that never jumps (unaffected by changes of the wall time).
std::int64_t SteadyMillis();

// Sleeps the calling thread; behaviour code takes it as a port so that tests need not wait.
void SleepFor(std::chrono::milliseconds duration);

}  // namespace velquo
