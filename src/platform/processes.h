#pragma once

#include <string>

namespace velquo {

class Processes {
 public:
  virtual ~Processes() = default;
  // Full path of the executable image of `pid`; empty when it cannot be read.
  virtual std::string ImagePath(int pid) = 0;
  // This program's own process id.
  virtual int OwnId() = 0;
};

}  // namespace velquo
