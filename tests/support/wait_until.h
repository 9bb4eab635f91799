#pragma once

#include <chrono>
#include <functional>

namespace velquo::testing {

// Polls `done` (running `pump` between polls) until it holds or `timeout` passes; whether it
// held.
bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout,
               const std::function<void()>& pump = {});

}  // namespace velquo::testing
