#include "platform/x11/x11_global_mouse_hook.h"

namespace velquo {

X11GlobalMouseHook::~X11GlobalMouseHook() {
  Remove();
}

bool X11GlobalMouseHook::Install(Callback callback) {
  {
    std::lock_guard lock(mutex_);
    if (current_) {
      current_->callback = std::move(callback);
      return true;
    }
    current_ = std::make_shared<Installation>(std::move(callback));
  }
  // Not under mutex_: the feed calls OnInput with its own lock held.
  if (source_.Add(this)) return true;
  std::lock_guard lock(mutex_);
  current_.reset();
  return false;
}

void X11GlobalMouseHook::Remove() {
  std::shared_ptr<Installation> installation;
  {
    std::lock_guard lock(mutex_);
    installation = std::move(current_);
  }
  if (!installation) return;
  installation->live = false;  // tasks already posted find it dead
  source_.Remove(this);
}

bool X11GlobalMouseHook::Installed() const {
  std::lock_guard lock(mutex_);
  return current_ != nullptr;
}

void X11GlobalMouseHook::OnInput(const RawInput& input) {
  bool press = input.type == RawInput::Type::ButtonDown;
  if (!press && input.type != RawInput::Type::ButtonUp) return;
  MouseEvent event;
  switch (input.detail) {
    case 1:
      event.kind = press ? MouseEvent::Kind::LeftDown : MouseEvent::Kind::LeftUp;
      break;
    case 3:
      event.kind = press ? MouseEvent::Kind::RightDown : MouseEvent::Kind::RightUp;
      break;
    default:
      return;  // middle button and the wheel
  }
  event.pos = input.pos;
  std::shared_ptr<Installation> installation;
  {
    std::lock_guard lock(mutex_);
    installation = current_;
  }
  if (!installation) return;
  ui_.Post([installation, event] {
    if (installation->live) installation->callback(event);
  });
}

}  // namespace velquo
