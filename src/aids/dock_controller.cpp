#include "aids/dock_controller.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "aids/window_placement.h"
#include "common/serial_worker.h"
#include "delivery/switch_settings.h"
#include "delivery/target_apps.h"
#include "platform/shell.h"
#include "platform/window_system.h"
#include "store/phrase_store.h"

namespace velquo {
namespace {

constexpr std::string_view kFollowOn = "true";
constexpr std::string_view kErrorNoDockingApp = "已开启窗口吸附，请选择要被吸附的应用";
// How far the main window overlaps the target's edge.
constexpr int kOverlap = 5;
// The main window's controls need this width; it is never docked narrower.
constexpr int kNarrowestMain = 320;

struct Offsets {
  int dy;
  int dh;
};

Offsets OffsetsFor(std::string_view targetClass) {
  if (targetClass == kQqClass) return {5, 10};
  return {10, 20};
}

}  // namespace

void DockController::SetDocking(bool on) {
  p_.switches.docking = on;
  if (on) {
    StartEventHook();
  } else {
    StopEventHook();
  }
}

void DockController::StartEventHook() {
  if (p_.events.Installed()) return;
  p_.events.Install([this](const WindowEvent& event) { OnWindowEvent(event); });
}

void DockController::StopEventHook() {
  p_.events.Remove();
}

void DockController::OnWindowEvent(const WindowEvent& event) {
  // Every event kind the hook reports moves, resizes, minimises or restores a window.
  if (p_.switches.docking) Check(event.window);
}

void DockController::Check(WindowId target) {
  // The target travels with its own check: a later trigger cannot swap it under an earlier
  // check, and the worker runs the checks in trigger order, so the latest one has the last say.
  p_.worker.Post([this, target] { RunCheck(target); });
}

void DockController::RunCheck(WindowId target) {
  const WindowId root = p_.windows.RootOwner(target);
  const std::string fileName = p_.targets.Describe(root).fileName;
  const std::vector<TargetApp> apps = p_.store.TargetApps();
  const auto app = std::ranges::find(apps, fileName, &TargetApp::name);
  const bool known = app != apps.end();

  if (!known) {
    if (p_.switches.docking && !apps.empty() && !IsOwnWindow(root)) {
      p_.shell.SetMainWindowVisible(false);
    }
    return;
  }
  if (!p_.switches.docking) return;
  if (app->follow != kFollowOn || root == p_.shell.MainWindow()) {
    p_.shell.SetMainWindowVisible(false);
    return;
  }
  const std::optional<Rect> frame = p_.windows.FrameRect(root);
  if (!frame) return;  // closed in the meantime
  const Offsets offsets = OffsetsFor(p_.targets.ClassOf(target));
  const Rect main = p_.shell.MainWindowRect();
  if (frame->Width() <= main.Width()) return;
  const DockRequest request{.target = *frame,
                            .width = main.Width(),
                            .minWidth = kNarrowestMain,
                            .top = frame->top - offsets.dy,
                            .height = frame->Height() + offsets.dh,
                            .overlap = kOverlap};
  // On the screen that holds the chat window, whole: beside it where there is room.
  const Rect area = AreaHolding(p_.shell.ScreenAreas(), *frame);
  p_.shell.SetMainWindowRect(PlaceDocked(request, area));
  p_.shell.SetMainWindowVisible(true);
}

bool DockController::IsOwnWindow(WindowId root) {
  const std::vector<WindowId> own = p_.shell.OwnWindows();
  return std::ranges::find(own, root) != own.end() || p_.targets.ClassOf(root) == kMessageBoxClass;
}

bool DockController::MaySettingsClose() {
  if (!p_.switches.docking) return true;
  const std::vector<TargetApp> apps = p_.store.TargetApps();
  if (std::ranges::any_of(apps, [](const TargetApp& app) { return app.follow == kFollowOn; })) {
    return true;
  }
  p_.shell.ShowToast(notice::kError, kErrorNoDockingApp, 0);
  return false;
}

}  // namespace velquo
