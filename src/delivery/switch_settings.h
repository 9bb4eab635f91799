#pragma once

#include <atomic>

namespace velquo {

// The five on/off switches of the input aids. Kept in memory only: every start begins with
// the same defaults. Atomic because hooks on the UI thread and workers read them.
struct SwitchSettings {
  std::atomic<bool> dragInput{true};
  std::atomic<bool> doubleClickInput{false};
  std::atomic<bool> docking{false};
  std::atomic<bool> postAction{true};
  std::atomic<bool> selectionMatching{false};

  void Reset() {
    dragInput = true;
    doubleClickInput = false;
    docking = false;
    postAction = true;
    selectionMatching = false;
  }
};

}  // namespace velquo
