// The X11 backend against a real window manager: what is under the pointer, who owns it,
// where its frame is, activation, and the global mouse hook.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "delivery/keys.h"
#include "platform/fake/fake_ui_thread.h"
#include "platform/x11/linux_processes.h"
#include "platform/x11/x11_global_mouse_hook.h"
#include "platform/x11/x11_input_feed.h"
#include "platform/x11/x11_input_synth.h"
#include "platform/x11/x11_window_system.h"
#include "tests/e2e/e2e_support.h"

namespace velquo {
namespace {

using namespace e2e;

std::string Str(int v) {
  return std::to_string(v);
}

// The frame as other tools see it: the client's absolute rectangle (xwininfo) grown by the
// decorations the window manager announces (_NET_FRAME_EXTENTS).
Rect FrameByTools(WindowId client) {
  std::string info;
  std::string extents;
  Run({"xwininfo", "-id", std::to_string(client)}, &info);
  Run({"xprop", "-id", std::to_string(client), "_NET_FRAME_EXTENTS"}, &extents);
  // A label xwininfo did not print reads as -1.
  auto field = [&](const std::string& name) {
    std::size_t at = info.find(name);
    return at == std::string::npos ? -1 : std::stoi(info.substr(at + name.size()));
  };
  // EWMH orders _NET_FRAME_EXTENTS as left, right, top, bottom. When the property is missing, find
  // returns npos, npos + 1 wraps to 0, and sscanf finds no number at the start, so the extents
  // stay zero.
  int e[4] = {};
  std::sscanf(extents.c_str() + extents.find('=') + 1, "%d, %d, %d, %d", &e[0], &e[1], &e[2],
              &e[3]);
  int x = field("Absolute upper-left X:");
  int y = field("Absolute upper-left Y:");
  // Client at (200, 150), 600 by 400, extents 1, 1, 28, 1: frame {199, 122, 801, 551}.
  return {x - e[0], y - e[2], x + field("Width:") + e[1], y + field("Height:") + e[3]};
}

TEST(DesktopTest, ReportsClassProcessAndFrameOfTheWindowUnderThePointer) {
  X11WindowSystem ws;
  ASSERT_TRUE(ws.Ok());
  ChatClient chat({.windowClass = "WeChatMainWndForPC", .geometry = {200, 150, 800, 550}});
  ASSERT_TRUE(chat.WaitReady());

  std::optional<Rect> frame = ws.FrameRect(chat.window());
  ASSERT_TRUE(frame);
  // The backend's frame must agree with what xwininfo and xprop report.
  EXPECT_EQ(*frame, FrameByTools(chat.window()));
  // The frame holds the client area plus the decorations the agent sees.
  EXPECT_LE(frame->left, 200);
  EXPECT_LT(frame->top, 150);
  EXPECT_GE(frame->Width(), 600);

  // Over the input box, and over the title bar (the window manager's frame, not the client).
  for (Point p : {Point{400, 500}, Point{frame->left + 60, frame->top + 3}}) {
    SCOPED_TRACE("at " + Str(p.x) + "," + Str(p.y));
    ASSERT_TRUE(Agent({"mousemove", "--sync", Str(p.x), Str(p.y)}));
    EXPECT_EQ(ws.CursorPos(), p);
    WindowId under = ws.WindowAt(p);
    ASSERT_NE(under, 0u);
    EXPECT_EQ(ws.RootOwner(under), chat.window());
    EXPECT_EQ(ws.ClassName(under), "WeChatMainWndForPC");
    EXPECT_EQ(ws.ProcessId(under), chat.pid());
    EXPECT_FALSE(ws.IsDesktopOrPanel(under));
  }
  LinuxProcesses processes;
  // canonical resolves links and relative parts, so the path compares with the path of the running
  // image.
  EXPECT_EQ(processes.ImagePath(ws.ProcessId(chat.window())),
            std::filesystem::canonical(ChatClient::BinaryPath()).string());
  EXPECT_TRUE(ws.Exists(chat.window()));
  EXPECT_FALSE(ws.IsMinimized(chat.window()));
}

TEST(DesktopTest, AnOwnedDialogLeadsToItsOwnerAndTheBareDesktopIsTheShell) {
  X11WindowSystem ws;
  ChatClient chat({.windowClass = "TXGuiFoundation",
                   .geometry = {100, 100, 500, 400},
                   .extra = {"--dialog", "700,300"}});
  ASSERT_TRUE(chat.WaitReady());
  ASSERT_NE(chat.dialog(), 0u);

  // A point on the dialog, which was placed with --dialog; its root owner is the main window.
  WindowId underDialog = ws.WindowAt({800, 360});
  EXPECT_EQ(ws.RootOwner(underDialog), chat.window());
  EXPECT_EQ(ws.ClassName(ws.RootOwner(underDialog)), "TXGuiFoundation");

  // A point that no client covers; it counts as shell, as does its root owner, and has no class.
  WindowId bare = ws.WindowAt({1200, 1000});
  EXPECT_TRUE(ws.IsDesktopOrPanel(bare));
  EXPECT_TRUE(ws.IsDesktopOrPanel(ws.RootOwner(bare)));
  EXPECT_EQ(ws.ClassName(bare), "");
}

TEST(DesktopTest, APanelIsTheShell) {
  X11WindowSystem ws;
  ChatClient panel({.windowClass = "Panel", .geometry = {0, 980, 1280, 40}, .extra = {"--dock"}});
  ASSERT_TRUE(panel.WaitReady());
  // The fake client started with --dock must count as shell.
  EXPECT_TRUE(ws.IsDesktopOrPanel(panel.window()));
}

TEST(DesktopTest, ActivationBringsTheWindowBackAndFocusesIt) {
  X11WindowSystem ws;
  ChatClient first({.windowClass = "WeChatMainWndForPC", .geometry = {100, 100, 500, 400}});
  ASSERT_TRUE(first.WaitReady());
  ChatClient second({.windowClass = "Editor", .geometry = {300, 200, 500, 400}});
  ASSERT_TRUE(second.WaitReady());
  // An empty answer from getactivewindow means no active window; stoull reads the decimal id and
  // stops at the newline.
  auto active = [] {
    std::string out;
    Agent({"getactivewindow"}, &out);
    return out.empty() ? WindowId{0} : std::stoull(out);
  };
  // The second window opened last; the test waits until it is active so that the first really is
  // in the background.
  ASSERT_TRUE(WaitUntil([&] { return active() == second.window(); }, 10s));

  ASSERT_TRUE(Agent({"windowminimize", "--sync", Str(first.window())}));
  EXPECT_TRUE(WaitUntil([&] { return ws.IsMinimized(first.window()); }, 10s));
  EXPECT_TRUE(ws.Activate(first.window()));
  EXPECT_TRUE(WaitUntil([&] { return active() == first.window(); }, 10s));
  EXPECT_FALSE(ws.IsMinimized(first.window()));

  // An id that names no window must make Activate fail.
  EXPECT_FALSE(ws.Activate(0x7fffffe));  // no such window
}

TEST(DesktopTest, EveryNamedKeyIsTypedIntoTheFocusedWindow) {
  X11WindowSystem ws;
  X11InputSynth synth;
  ChatClient chat({.windowClass = "Editor", .geometry = {100, 100, 600, 400}});
  ASSERT_TRUE(chat.WaitReady());
  ASSERT_TRUE(ws.Activate(chat.window()));
  ASSERT_TRUE(WaitUntil(
      [&] {
        std::string out;
        Agent({"getactivewindow"}, &out);
        return !out.empty() && std::stoull(out) == chat.window();
      },
      10s));

  std::vector<std::string> expected;
  for (int vk = 1; vk < 256; ++vk) {
    // Virtual keys that DescribeKey does not know are not typed; every key it does know must map
    // to a keycode.
    if (DescribeKey(vk, modifier::kCtrl) == kNoPostAction) continue;  // no such key
    int keycode = synth.KeycodeFor(vk);
    EXPECT_NE(keycode, 0) << "virtual key " << vk << " has no key on this keymap";
    if (keycode == 0) continue;
    synth.KeyDown(vk);
    synth.KeyUp(vk);
    // Keycodes are recorded in the order they are typed, so the final comparison also checks
    // order.
    expected.push_back(Str(keycode));
  }
  auto pressed = [&] {
    std::vector<std::string> codes;
    for (const auto& key : chat.Lines("key")) {
      // Only presses count: field 2 of a "key" line holds the keycode.
      if (key[1] == "press") codes.push_back(key[2]);
    }
    return codes;
  };
  // Waits for at least as many presses, then compares the whole list, so a missing, extra or
  // reordered key fails.
  EXPECT_TRUE(WaitUntil([&] { return pressed().size() >= expected.size(); }, 10s));
  EXPECT_EQ(pressed(), expected);
}

TEST(DesktopTest, TheGlobalHookSeesPressAndReleaseWithTheirPositions) {
  X11InputFeed feed;
  FakeUiThread ui;
  X11GlobalMouseHook hook(feed, ui);
  std::vector<MouseEvent> seen;
  // The hook goes in before any gesture, so it sees every event from the first press on.
  ASSERT_TRUE(hook.Install([&](const MouseEvent& e) { seen.push_back(e); }));
  ChatClient chat({.windowClass = "WeChatMainWndForPC", .geometry = {100, 100, 600, 400}});
  ASSERT_TRUE(chat.WaitReady());

  // A drag-selection by the agent: press at one point, release at another.
  ASSERT_TRUE(Agent({"mousemove", "--sync", "200", "200", "mousedown", "1"}));
  ASSERT_TRUE(Agent({"mousemove", "--sync", "420", "230", "mouseup", "1"}));
  // A right click at a single spot gives RightDown and RightUp at the same position.
  ASSERT_TRUE(Agent({"mousemove", "--sync", "300", "300", "click", "3"}));
  // The hook's callbacks arrive through the fake UI thread, so each wait runs its pending work
  // between checks, or `seen` would not grow.
  auto pump = [&] { ui.RunPending(); };
  ASSERT_TRUE(WaitUntil([&] { return seen.size() >= 4; }, 10s, pump));
  std::vector<std::pair<MouseEvent::Kind, Point>> got;
  for (const MouseEvent& e : seen) got.emplace_back(e.kind, e.pos);
  EXPECT_EQ(got, (std::vector<std::pair<MouseEvent::Kind, Point>>{
                     {MouseEvent::Kind::LeftDown, {200, 200}},
                     {MouseEvent::Kind::LeftUp, {420, 230}},
                     {MouseEvent::Kind::RightDown, {300, 300}},
                     {MouseEvent::Kind::RightUp, {300, 300}}}));

  // Our own synthesised clicks are seen as well, and a removed hook hears nothing more.
  X11InputSynth synth;
  synth.MovePointer({250, 260});
  synth.LeftDown();
  synth.LeftUp();
  ASSERT_TRUE(WaitUntil([&] { return seen.size() >= 6; }, 10s, pump));
  // Index 4 is the synthesised LeftDown, after the agent's four events.
  EXPECT_EQ(seen[4].pos, (Point{250, 260}));
  hook.Remove();
  EXPECT_FALSE(hook.Installed());
  // Clicks at the current pointer; after the pause and a last RunPending, `seen` must still hold
  // six events.
  ASSERT_TRUE(Agent({"click", "1"}));
  std::this_thread::sleep_for(300ms);
  ui.RunPending();
  EXPECT_EQ(seen.size(), 6u);
}

}  // namespace
}  // namespace velquo
