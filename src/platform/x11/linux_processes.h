#pragma once

#include "platform/processes.h"

namespace velquo {

// Executable image paths from /proc.
class LinuxProcesses : public Processes {
 public:
  std::string ImagePath(int pid) override;
  int OwnId() override;
};

}  // namespace velquo
