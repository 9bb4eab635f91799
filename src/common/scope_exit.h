#pragma once

#include <utility>

namespace velquo {

// Runs a callable when the scope ends, however it ends (return or exception): the way to undo
// a change to shared state that must never be left behind.
template <typename F>
class ScopeExit {
 public:
  explicit ScopeExit(F f) : f_(std::move(f)) {}
  ~ScopeExit() { f_(); }
  ScopeExit(const ScopeExit&) = delete;
  ScopeExit& operator=(const ScopeExit&) = delete;

 private:
  F f_;
};

}  // namespace velquo
