#pragma once

#include <chrono>
#include <future>

namespace velquo::contract {

// Runs `work` on a worker thread while `desk` keeps its UI thread running (that thread may
// have to answer the work, as a clipboard owner answers a read); the work's result.
template <typename Desk, typename F>
auto RunOnPumpedWorker(Desk& desk, F work) -> decltype(work()) {
  auto result = std::async(std::launch::async, work);
  desk.PumpUntil(
      [&] { return result.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
      std::chrono::seconds(60));
  return result.get();
}

}  // namespace velquo::contract
