#pragma once

// Promises every WindowEventHook backend keeps about other applications' top-level windows;
// the desk provides:
//   UiThread& ui();
//   WindowEventHook& windowEvents();
//   WindowId OpenWindow(const std::string& className, Rect rect);  // a shown top-level window
//   void Minimize(WindowId w);            // as its title bar's button does; returns once it is
//   void Restore(WindowId w);             // a minimised window back, as its taskbar button does
//   void Move(WindowId w, Point topLeft);  // as a drag of its title bar does
//   void PumpUntil(std::function<bool()> done, std::chrono::milliseconds timeout);
// Events reach the callback in the order they happened, so "nothing more arrived" is checked
// after a later event that did arrive, not after a guessed pause.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

#include "platform/ui_thread.h"
#include "platform/window_event_hook.h"

namespace velquo::contract {

template <typename Desk>
class WindowEventHookContract : public ::testing::Test {
 protected:
  // Records every callback; `allOnUi` turns false if one ran off the UI thread.
  WindowEventHook::Callback RecordInto(std::vector<WindowEvent>& seen) {
    return [this, &seen](const WindowEvent& e) {
      allOnUi_ = allOnUi_ && desk_.ui().IsUiThread();
      seen.push_back(e);
    };
  }
  static bool Holds(const std::vector<WindowEvent>& seen, WindowEventKind kind, WindowId w) {
    return std::ranges::any_of(seen,
                               [&](const WindowEvent& e) { return e.kind == kind && e.window == w; });
  }
  // Until `seen` holds `kind` for `w`.
  bool WaitFor(const std::vector<WindowEvent>& seen, WindowEventKind kind, WindowId w) {
    desk_.PumpUntil([&] { return Holds(seen, kind, w); }, std::chrono::seconds(20));
    return Holds(seen, kind, w);
  }

  Desk desk_;
  bool allOnUi_ = true;
};

TYPED_TEST_SUITE_P(WindowEventHookContract);

TYPED_TEST_P(WindowEventHookContract, MinimiseRestoreAndMoveAreHeardNamingTheWindow) {
  WindowEventHook& hook = this->desk_.windowEvents();
  std::vector<WindowEvent> seen;
  ASSERT_TRUE(hook.Install(this->RecordInto(seen)));
  EXPECT_TRUE(hook.Installed());
  const WindowId chat = this->desk_.OpenWindow("WeChatMainWndForPC", {100, 100, 500, 400});
  ASSERT_NE(chat, 0u);

  struct Case {
    const char* what;
    std::function<void()> act;
    WindowEventKind kind;
  };
  const Case cases[] = {
      {"minimise", [&] { this->desk_.Minimize(chat); }, WindowEventKind::MinimizeStart},
      {"restore", [&] { this->desk_.Restore(chat); }, WindowEventKind::MinimizeEnd},
      {"move", [&] { this->desk_.Move(chat, {260, 180}); }, WindowEventKind::MoveSizeEnd},
  };
  for (const Case& c : cases) {
    seen.clear();
    c.act();
    EXPECT_TRUE(this->WaitFor(seen, c.kind, chat)) << c.what << " was not heard";
  }
  EXPECT_TRUE(this->allOnUi_);
  hook.Remove();
}

TYPED_TEST_P(WindowEventHookContract, ARemovedHookHearsNothingMore) {
  WindowEventHook& hook = this->desk_.windowEvents();
  std::vector<WindowEvent> first, second;
  ASSERT_TRUE(hook.Install(this->RecordInto(first)));
  const WindowId chat = this->desk_.OpenWindow("TXGuiFoundation", {120, 120, 520, 420});
  ASSERT_NE(chat, 0u);
  this->desk_.Move(chat, {200, 160});
  ASSERT_TRUE(this->WaitFor(first, WindowEventKind::MoveSizeEnd, chat));

  // Removed, it hears nothing more, not even a minimise made before that is still on its way.
  const std::size_t firstAtRemoval = first.size();
  this->desk_.Minimize(chat);
  hook.Remove();
  EXPECT_FALSE(hook.Installed());
  // The UI thread runs with no hook installed, as it would until the next Install.
  this->desk_.PumpUntil([&] { return first.size() > firstAtRemoval; },
                        std::chrono::milliseconds(500));
  this->desk_.Restore(chat);
  ASSERT_TRUE(hook.Install(this->RecordInto(second)));
  this->desk_.Move(chat, {300, 220});
  ASSERT_TRUE(this->WaitFor(second, WindowEventKind::MoveSizeEnd, chat));
  EXPECT_EQ(first.size(), firstAtRemoval) << "the removed hook heard an event";
  hook.Remove();
}

REGISTER_TYPED_TEST_SUITE_P(WindowEventHookContract,
                            MinimiseRestoreAndMoveAreHeardNamingTheWindow,
                            ARemovedHookHearsNothingMore);

}  // namespace velquo::contract
