#pragma once

#include <sys/types.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace velquo::testing {

struct RunOptions {
  // Environment changes for the program: a value to set, or nullopt to remove the variable.
  std::map<std::string, std::optional<std::string>> env;
  // Standard error is captured here when given, otherwise it goes to the test's own.
  std::string* err = nullptr;
};

// Runs a program (looked up on PATH) to its end; its exit status (127 when it could not be
// started), or -1 when it could not run or was killed by a signal. Standard output goes to
// `out` when given.
int RunProgram(const std::vector<std::string>& argv, std::string* out = nullptr,
               const RunOptions& options = {});

// Starts a program (looked up on PATH) without waiting for it, its output discarded; its process
// id, or -1 when it could not be started. The caller reaps it (waitpid).
pid_t StartProgram(const std::vector<std::string>& argv, const RunOptions& options = {});

}  // namespace velquo::testing
