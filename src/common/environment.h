#pragma once

#include <cstdlib>
#include <string>

namespace velquo {

// The value of an environment variable; empty when it is not set.
inline std::string EnvValue(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::string(value) : std::string();
}

}  // namespace velquo
