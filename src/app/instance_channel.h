#pragma once

#include <QLocalServer>
#include <filesystem>
#include <functional>

namespace velquo {

// How a second start reaches the running copy: a local socket beside the single-instance lock
// in the runtime directory. The running copy listens; a second copy asks it to bring its main
// window forward, then ends.
class InstanceChannel {
 public:
  static std::filesystem::path PathIn(const std::filesystem::path& runtimeDir);

  // The running copy: `comeForward` runs on each request. Only the holder of the lock listens,
  // so a socket left behind by a copy that was killed is its to replace. False when it could
  // not listen (a second copy then finds no one to ask).
  bool Listen(const std::filesystem::path& path, std::function<void()> comeForward);

  // A second copy: asks the running one to come forward; false when it did not answer.
  static bool AskToComeForward(const std::filesystem::path& path);

 private:
  QLocalServer server_;
  std::function<void()> comeForward_;
};

}  // namespace velquo
