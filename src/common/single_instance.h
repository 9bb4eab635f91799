#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

namespace velquo {

// The mark of a running copy of the program: an exclusive lock on a file named after the
// lock in the user's runtime directory (on Windows a named mutex named after both). The kernel
// releases it when the process ends, however it ends, so a killed copy leaves nothing stale
// behind.
class SingleInstance {
 public:
  static constexpr std::string_view kLockName = "MlVHisH4oAlKPmYD";

  enum class State {
    Acquired,     // we are the running copy
    HeldByOther,  // another copy runs
    Unavailable,  // no lock could be made (no usable runtime directory)
  };

  // Tries to take the lock in `dir`.
  explicit SingleInstance(const std::filesystem::path& dir = RuntimeDir());
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  State state() const { return state_; }

  // $XDG_RUNTIME_DIR; without one, a private folder of this user under the temporary
  // directory (created 0700, refused when it is not ours).
  static std::filesystem::path RuntimeDir();

 private:
  std::intptr_t handle_ = -1;  // the lock file or the mutex
  State state_ = State::Unavailable;
};

}  // namespace velquo
