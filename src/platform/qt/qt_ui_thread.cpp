/*
 * Queues work on the event loop of the thread owning context_; PostMessage also defers its handler
 * lookup to that thread, so handlers_ is only ever read there.
 */
#include "platform/qt/qt_ui_thread.h"

#include <QThread>

namespace velquo {

void QtUiThread::Post(std::function<void()> task) {
  QMetaObject::invokeMethod(&context_, std::move(task), Qt::QueuedConnection);
}

void QtUiThread::PostMessage(MainMessage message) {
  Post([this, message] {
    auto it = handlers_.find(message);
    if (it != handlers_.end()) it->second();
  });
}

bool QtUiThread::IsUiThread() const {
  return QThread::currentThread() == context_.thread();
}

void QtUiThread::SetHandler(MainMessage message, std::function<void()> handler) {
  handlers_[message] = std::move(handler);
}

}  // namespace velquo
