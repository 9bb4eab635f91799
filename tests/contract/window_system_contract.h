#pragma once

// Promises every WindowSystem backend keeps about other applications' windows; the desk
// provides:
//   WindowSystem& windows();
//   WindowId OpenWindow(const std::string& className, Rect rect);  // a shown top-level window
//   WindowId OpenChild(WindowId parent);                            // a control inside it
//   void CloseWindow(WindowId w);
//   void Minimize(WindowId w);  // as its title bar's button does; returns once it is
//   int WindowsPid();  // the process that owns the windows the desk opens
//   void PumpUntil(std::function<bool()> done, std::chrono::milliseconds timeout);

#include <gtest/gtest.h>

#include <chrono>

#include "platform/window_system.h"

namespace velquo::contract {

template <typename Desk>
class WindowSystemContract : public ::testing::Test {
 protected:
  Desk desk_;
};

TYPED_TEST_SUITE_P(WindowSystemContract);

TYPED_TEST_P(WindowSystemContract, AWindowIsFoundByItsControlsAndPoints) {
  WindowSystem& ws = this->desk_.windows();
  const Rect rect{120, 140, 520, 440};
  const WindowId chat = this->desk_.OpenWindow("WeChatMainWndForPC", rect);
  const WindowId edit = this->desk_.OpenChild(chat);
  ASSERT_NE(chat, 0u);
  ASSERT_NE(edit, 0u);
  EXPECT_EQ(ws.RootOwner(edit), chat);
  EXPECT_EQ(ws.RootOwner(chat), chat);
  EXPECT_EQ(ws.ClassName(chat), "WeChatMainWndForPC");
  EXPECT_EQ(ws.ProcessId(edit), this->desk_.WindowsPid());
  ASSERT_TRUE(ws.FrameRect(chat).has_value());
  const Rect frame = *ws.FrameRect(chat);
  EXPECT_TRUE(frame.Contains({rect.left + 10, rect.top + 10}));
  EXPECT_EQ(ws.RootOwner(ws.WindowAt({rect.left + 200, rect.top + 150})), chat);
  EXPECT_FALSE(ws.IsDesktopOrPanel(chat));
  EXPECT_FALSE(ws.IsMinimized(chat));
}

TYPED_TEST_P(WindowSystemContract, AClosedWindowIsGoneAndUnknown) {
  WindowSystem& ws = this->desk_.windows();
  const WindowId chat = this->desk_.OpenWindow("TXGuiFoundation", {50, 50, 300, 300});
  EXPECT_TRUE(ws.Exists(chat));
  this->desk_.CloseWindow(chat);
  EXPECT_FALSE(ws.Exists(chat));
  EXPECT_EQ(ws.ClassName(chat), "");
  EXPECT_FALSE(ws.FrameRect(chat).has_value());
  EXPECT_EQ(ws.ProcessId(chat), 0);
  EXPECT_FALSE(ws.Exists(0));
}

TYPED_TEST_P(WindowSystemContract, ActivationGivesTheWindowTheFocus) {
  WindowSystem& ws = this->desk_.windows();
  const WindowId first = this->desk_.OpenWindow("WeChatMainWndForPC", {40, 40, 340, 340});
  const WindowId second = this->desk_.OpenWindow("TXGuiFoundation", {400, 40, 700, 340});
  for (WindowId w : {first, second, first}) {
    ASSERT_TRUE(ws.Activate(w));
    EXPECT_TRUE(ws.WaitUntilActive(w, std::chrono::seconds(5)));
    EXPECT_EQ(ws.RootOwner(ws.FocusedWindow()), w);
  }
  this->desk_.CloseWindow(second);
  EXPECT_FALSE(ws.Activate(second));
}

// A paste into a window the agent minimised meanwhile must bring it back first.
TYPED_TEST_P(WindowSystemContract, AMinimizedWindowIsSeenSoAndActivationBringsItBack) {
  WindowSystem& ws = this->desk_.windows();
  const WindowId chat = this->desk_.OpenWindow("WeChatMainWndForPC", {60, 60, 460, 400});
  const WindowId other = this->desk_.OpenWindow("TXGuiFoundation", {500, 60, 900, 400});
  this->desk_.Minimize(chat);
  EXPECT_TRUE(ws.IsMinimized(chat));
  EXPECT_FALSE(ws.IsMinimized(other));
  EXPECT_TRUE(ws.Exists(chat));

  ASSERT_TRUE(ws.Activate(chat));
  EXPECT_TRUE(ws.WaitUntilActive(chat, std::chrono::seconds(5)));
  this->desk_.PumpUntil([&] { return !ws.IsMinimized(chat); }, std::chrono::seconds(5));
  EXPECT_FALSE(ws.IsMinimized(chat));
}

REGISTER_TYPED_TEST_SUITE_P(WindowSystemContract, AWindowIsFoundByItsControlsAndPoints,
                            AClosedWindowIsGoneAndUnknown, ActivationGivesTheWindowTheFocus,
                            AMinimizedWindowIsSeenSoAndActivationBringsItBack);

}  // namespace velquo::contract
