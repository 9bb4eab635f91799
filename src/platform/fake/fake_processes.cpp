/*
 * Answers from scripted values under one mutex: ImagePath gives an empty string for any pid never
 * set, and OwnId gives -1 until SetOwnId.
 */
#include "platform/fake/fake_processes.h"

namespace velquo {

std::string FakeProcesses::ImagePath(int pid) {
  std::lock_guard lock(mutex_);
  auto it = paths_.find(pid);
  return it == paths_.end() ? std::string() : it->second;
}

int FakeProcesses::OwnId() {
  std::lock_guard lock(mutex_);
  return ownId_;
}

void FakeProcesses::SetOwnId(int pid) {
  std::lock_guard lock(mutex_);
  ownId_ = pid;
}

void FakeProcesses::SetImagePath(int pid, std::string path) {
  std::lock_guard lock(mutex_);
  paths_[pid] = std::move(path);
}

}  // namespace velquo
