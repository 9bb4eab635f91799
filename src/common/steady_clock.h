#pragma once

#include <cstdint>

namespace velquo {

// Milliseconds of a clock that never jumps (unaffected by changes of the wall time).
std::int64_t SteadyMillis();

}  // namespace velquo
