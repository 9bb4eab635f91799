#pragma once

#include <functional>

namespace velquo {

// Runs a task off the UI thread; the program passes its worker launcher, tests may run the
// task at once.
using StartWorker = std::function<void(std::function<void()>)>;

}  // namespace velquo
