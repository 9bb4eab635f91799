/*
 * Runs a one-shot pick: Start installs a global mouse hook and shows a prompt, and the first left
 * press removes the hook, finds the top-level owner of the window under the pointer and, for a
 * foreign application not yet listed, adds it to the store with no post action.
 */
#include "delivery/app_picker.h"

#include <optional>

#include "delivery/keys.h"
#include "delivery/target_apps.h"
#include "platform/shell.h"
#include "platform/window_system.h"
#include "store/phrase_store.h"

namespace velquo {

bool AppPicker::Start(std::function<void()> ended) {
  ended_ = std::move(ended);
  const bool watching = hook_.Install([this](const MouseEvent& event) {
    if (event.kind == MouseEvent::Kind::LeftDown) Pressed(event.pos);
  });
  if (!watching) {
    shell_.ShowToast(notice::kError, "无法监听鼠标点击，请稍后再试", 0);
    return false;
  }
  shell_.ShowToast(notice::kPlain, kPrompt, 0);
  return true;
}

void AppPicker::Cancel() {
  if (!hook_.Installed()) return;
  hook_.Remove();
  shell_.CloseToast();
}

void AppPicker::Pressed(Point at) {
  // Removing the hook first makes this one press end the pick, whatever the outcome below.
  hook_.Remove();
  shell_.CloseToast();
  const WindowId root = windows_.RootOwner(windows_.WindowAt(at));
  if (!targets_.IsOwnWindow(root)) {
    const std::optional<TargetRecord> app = targets_.ForeignApp(root);
    if (!app) {
      shell_.ShowToast(notice::kError, "未添加：请点击应用的窗口（不是桌面或任务栏）", 0);
    } else if (app->fileName.empty() || app->fileName == "-") {
      shell_.ShowToast(notice::kError, "未添加：读不到该窗口所属的程序", 0);
    } else if (targets_.CountKnown(app->fileName) > 0) {
      shell_.ShowToast(notice::kWarning, app->fileName + " 已在应用列表中", 0);
    } else if (store_.AddTargetApp(app->fileName, app->path, kNoPostAction) != 0) {
      shell_.ShowToast(notice::kSuccess, "已添加 " + app->fileName, 0);
    }  // a refused add: the store has told the agent
  }
  // Runs for every ending press, own windows and refusals included.
  if (ended_) ended_();
}

}  // namespace velquo
