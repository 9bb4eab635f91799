/*
 * Manages the desktop-wide search hotkey. The switch and the combination are read from the store's
 * settings each time they are asked for. `Grab` parses a descriptor and installs it, and a press
 * goes to `Pressed`, which chooses the target and hands it to `openPopup`. `Refresh` rebuilds the
 * search index on the serial worker; a failure becomes a toast, and a success reaches
 * `indexRefreshed` through the UI thread.
 */
#include "aids/hotkey_search.h"

#include "common/serial_worker.h"
#include "common/text.h"
#include "delivery/keys.h"
#include "platform/global_hotkey.h"
#include "platform/shell.h"
#include "platform/ui_thread.h"
#include "platform/window_system.h"
#include "store/keyboard_search.h"
#include "store/phrase_store.h"

namespace velquo {
namespace {

constexpr std::string_view kRefreshFailed = "搜索数据读取失败：";

struct Combo {
  int vk = 0;
  int modifiers = 0;
};

// A captured descriptor: modifier names, then the key.
Combo ParseCombo(std::string_view descriptor) {
  // Names are split on " + ", and the last one is the key. Any earlier name whose code is not
  // Control, Shift or Menu (Alt) returns an empty combo with vk 0, which `Grab` reports as
  // unusable.
  Combo combo;
  const std::vector<std::string> names = Split(descriptor, " + ");
  for (std::size_t i = 0; i < names.size(); ++i) {
    const int code = KeyCodeOf(names[i]);
    if (i + 1 == names.size()) {
      combo.vk = code;
    } else if (code == vk::kControl) {
      combo.modifiers |= modifier::kCtrl;
    } else if (code == vk::kShift) {
      combo.modifiers |= modifier::kShift;
    } else if (code == vk::kMenu) {
      combo.modifiers |= modifier::kAlt;
    } else {
      return {};
    }
  }
  return combo;
}

}  // namespace

void HotkeySearch::Start() {
  if (Enabled()) Grab(Combo());
  Refresh();
}

bool HotkeySearch::Enabled() {
  // A missing setting counts as on; only a stored "0" turns the hotkey off.
  return p_.store.Setting(kSwitchSetting).value_or("1") != "0";
}

std::string HotkeySearch::Combo() {
  std::string stored = p_.store.Setting(kComboSetting).value_or("");
  // An empty stored value falls back to the default combination.
  return stored.empty() ? std::string(kDefaultCombo) : stored;
}

void HotkeySearch::SetEnabled(bool on) {
  p_.store.SetSetting(kSwitchSetting, on ? "1" : "0");
  if (on) {
    Grab(Combo());
  } else {
    p_.hotkey.Remove();
  }
}

bool HotkeySearch::SetCombo(std::string_view descriptor) {
  // The new combination is tried first. If that fails, the stored one is grabbed again when the
  // switch is on, and the setting is written only on success.
  if (!Grab(descriptor)) {
    // The combination held before stays the one in use.
    if (Enabled()) Grab(Combo());
    return false;
  }
  p_.store.SetSetting(kComboSetting, descriptor);
  return true;
}

bool HotkeySearch::Grab(std::string_view descriptor) {
  const struct Combo combo = ParseCombo(descriptor);
  // A zero key skips installing and is reported with the unusable notice, followed by the
  // descriptor.
  const GlobalHotkey::Grab grab =
      combo.vk == 0 ? GlobalHotkey::Grab::Failed
                    : p_.hotkey.Install(combo.vk, combo.modifiers, [this] { Pressed(); });
  if (grab == GlobalHotkey::Grab::Ok) return true;
  p_.shell.ShowToast(notice::kError, grab == GlobalHotkey::Grab::Taken
                                         ? kTakenNotice
                                         : std::string(kUnusableNotice) + "：" +
                                               std::string(descriptor));
  return false;
}

void HotkeySearch::Pressed() {
  // The phrase goes where the agent was typing; from one of our own windows, into the
  // application clicked last.
  const WindowId root = p_.windows.RootOwner(p_.windows.FocusedWindow());
  TargetRecord target;
  // When the focus is on nothing, on one of our selection windows, or on the desktop or a panel,
  // the last clicked application is used instead.
  if (root == 0 || p_.targets.IsOwnSelectionWindow(root) || p_.windows.IsDesktopOrPanel(root)) {
    target = p_.targets.LastClicked();
  } else {
    target = p_.targets.Describe(root);
  }
  if (openPopup) openPopup(target);
  // Every press also starts an index rebuild on the worker.
  Refresh();
}

void HotkeySearch::Refresh() {
  p_.worker.Post([this] {
    std::string error;
    if (!p_.search.Refresh(&error)) {
      p_.shell.ShowToast(notice::kError, std::string(kRefreshFailed) + error);
      return;
    }
    // Posted back so that the callback, and any open pop-up it touches, runs only on the UI
    // thread.
    p_.ui.Post([this] {
      if (indexRefreshed) indexRefreshed();
    });
  });
}

}  // namespace velquo
