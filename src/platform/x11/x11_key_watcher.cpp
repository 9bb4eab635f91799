#include "platform/x11/x11_key_watcher.h"

#include "platform/x11/vk_keysyms.h"

namespace velquo {

X11KeyWatcher::~X11KeyWatcher() {
  Remove();
}

bool X11KeyWatcher::Install(int vk, int heldIntervalMs, Callback callback) {
  unsigned long keysym = KeysymForVk(vk);
  if (keysym == 0) return false;
  Remove();
  {
    std::lock_guard lock(mutex_);
    current_ = std::make_shared<Installation>();
    current_->callback = std::move(callback);
    vk_ = vk;
    keysym_ = keysym;
    intervalMs_ = heldIntervalMs;
    down_ = false;
    lastNotifyMs_ = -1;
  }
  if (source_.Add(this)) return true;
  std::lock_guard lock(mutex_);
  current_.reset();
  return false;
}

void X11KeyWatcher::Remove() {
  std::shared_ptr<Installation> installation;
  {
    std::lock_guard lock(mutex_);
    installation = std::move(current_);
  }
  if (!installation) return;
  installation->live = false;
  source_.Remove(this);
}

void X11KeyWatcher::Notify(bool held, std::int64_t nowMs) {
  lastNotifyMs_ = nowMs;
  ui_.Post([installation = current_, notice = KeyNotice{vk_, held, nowMs}] {
    if (installation->live) installation->callback(notice);
  });
}

void X11KeyWatcher::OnInput(const RawInput& input) {
  std::lock_guard lock(mutex_);
  if (!current_ || input.detail != keysym_) return;
  if (input.type == RawInput::Type::KeyUp) {
    down_ = false;
  } else if (input.type == RawInput::Type::KeyDown && !down_) {
    down_ = true;
    Notify(false, input.timeMs);
  }
}

std::int64_t X11KeyWatcher::NextDeadline() {
  std::lock_guard lock(mutex_);
  return current_ && down_ ? lastNotifyMs_ + intervalMs_ : -1;
}

void X11KeyWatcher::OnDeadline(std::int64_t nowMs) {
  std::lock_guard lock(mutex_);
  if (current_ && down_ && nowMs - lastNotifyMs_ >= intervalMs_) Notify(true, nowMs);
}

}  // namespace velquo
