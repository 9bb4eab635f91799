/*
 * Windows lookup of a process's image path and of its own id.
 */
#pragma once

#include "platform/processes.h"

namespace velquo {

class Win32Processes : public Processes {
 public:
  std::string ImagePath(int pid) override;
  int OwnId() override;
};

}  // namespace velquo
