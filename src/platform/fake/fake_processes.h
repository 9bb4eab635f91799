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
  int OwnId() override;
  void SetImagePath(int pid, std::string path);
  void SetOwnId(int pid);

 private:
  std::mutex mutex_;
  std::map<int, std::string> paths_;
  int ownId_ = -1;  // none of the fake windows' processes
};

}  // namespace velquo
