#pragma once

#include <functional>

#include "platform/global_mouse_hook.h"

namespace velquo {

class PhraseStore;
class Shell;
class TargetApps;
class WindowSystem;

// Adds an application to the application list by a click on one of its windows: once
// started, the next left press anywhere names the application under it. A press on one of our
// own windows just ends the pick; the desktop, a panel or a program that cannot be read are
// refused with a notice, and a listed application is not added twice.
class AppPicker {
 public:
  static constexpr char kPrompt[] = "点击要添加的应用窗口，按Esc键取消";

  AppPicker(GlobalMouseHook& hook, WindowSystem& windows, TargetApps& targets, PhraseStore& store,
            Shell& shell)
      : hook_(hook), windows_(windows), targets_(targets), store_(store), shell_(shell) {}
  ~AppPicker() { Cancel(); }
  AppPicker(const AppPicker&) = delete;
  AppPicker& operator=(const AppPicker&) = delete;

  // Starts a pick; `ended` runs on the UI thread after the press that ends it (not after
  // Cancel). False when the press cannot be watched.
  bool Start(std::function<void()> ended);
  void Cancel();
  bool Active() const { return hook_.Installed(); }

 private:
  void Pressed(Point at);

  GlobalMouseHook& hook_;
  WindowSystem& windows_;
  TargetApps& targets_;
  PhraseStore& store_;
  Shell& shell_;
  std::function<void()> ended_;
};

}  // namespace velquo
