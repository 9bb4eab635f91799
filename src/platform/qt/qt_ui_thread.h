#pragma once

#include <QObject>
#include <functional>
#include <map>

#include "platform/ui_thread.h"

namespace velquo {

// Posts onto the Qt event loop of the thread that created it (the GUI thread). Posted tasks
// still queued when it is destroyed are dropped.
class QtUiThread : public UiThread {
 public:
  QtUiThread() = default;

  void Post(std::function<void()> task) override;
  void PostMessage(MainMessage message) override;
  bool IsUiThread() const override;

  // The main window's handler of one private message; set on the UI thread before the
  // message can arrive. A message without a handler is dropped.
  void SetHandler(MainMessage message, std::function<void()> handler);

 private:
  QObject context_;
  std::map<MainMessage, std::function<void()>> handlers_;  // UI thread only
};

}  // namespace velquo
