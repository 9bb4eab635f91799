#pragma once

#include <map>
#include <mutex>
#include <string>

#include "platform/processes.h"

namespace velquo {

// Image paths by process id; unknown processes have none.
class FakeProcesses : public Processes {
 public:
  std::string ImagePath(int pid) override;
  void SetImagePath(int pid, std::string path);

 private:
  std::mutex mutex_;
  std::map<int, std::string> paths_;
};

}  // namespace velquo
