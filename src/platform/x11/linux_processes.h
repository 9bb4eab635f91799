#pragma once

#include "platform/processes.h"

namespace velquo {

// Executable image paths from /proc.
class LinuxProcesses : public Processes {
 public:
  std::string ImagePath(int pid) override;
};

}  // namespace velquo
