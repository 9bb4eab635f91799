/*
 * Describes other programs' windows as target records (window, class name, process image path and
 * the name the application list uses) and keeps two of them under one mutex: the foreign
 * application clicked last and the window a text selection came from. Both are filled by Describe,
 * which reads the window system and process table outside the lock and only assigns under it. Name
 * lookups go to the phrase store's application list on every call, and the first row with an
 * exactly equal name answers for all of them. Our own windows are recognised by the shell's window
 * list or by our process id.
 */
#include "delivery/target_apps.h"

#include <algorithm>
#include <iterator>

#include "common/text.h"
#include "content/path_parts.h"
#include "delivery/keys.h"
#include "platform/processes.h"
#include "platform/shell.h"
#include "platform/ui_thread.h"
#include "platform/window_system.h"
#include "store/phrase_store.h"

namespace velquo {
namespace {

// Longer class names are cut to this many bytes before they are stored or compared.
constexpr std::size_t kMaxClassName = 259;

// Programs that run other programs: their file name would name every program they run.
bool IsSharedRuntime(std::string_view fileName) {
  static constexpr std::string_view kPrefixes[] = {"python", "java", "node", "electron",
                                                   "gjs",    "perl", "ruby", "mono"};
  // "python3.11", "java", "nodejs", "electron25"; not "javascript-editor" or "nodepad".
  return std::ranges::any_of(kPrefixes, [&](std::string_view prefix) {
    // The part after the prefix may hold only digits, dots and lowercase 'j' or 's'; an empty rest
    // also matches, so "java" itself counts.
    return StartsWithNoCase(fileName, prefix) &&
           fileName.find_first_not_of("0123456789.js", prefix.size()) == std::string_view::npos;
  });
}

}  // namespace

std::string AppNameOf(std::string_view fileName, std::string_view className) {
  // For example "python3" with class "Gajim" gives "Gajim"; a runtime whose window has no class
  // keeps the runtime's file name.
  if (className.empty() || !IsSharedRuntime(fileName)) return std::string(fileName);
  return std::string(className);
}

AppKind KindOf(std::string_view className) {
  if (className == kWeChatClass) return app_kind::kWeChat;
  if (className == kQqClass) return app_kind::kQq;
  return app_kind::kNone;
}

std::string FileNameOf(std::string_view path) { return std::string(FileNamePart(path)); }

std::string TargetApps::ClassOf(WindowId w) {
  std::string name = windows_.ClassName(w);
  if (name.size() > kMaxClassName) name.resize(kMaxClassName);
  return name;
}

std::string TargetApps::ProcessImagePath(int pid) {
  std::string path = processes_.ImagePath(pid);
  if (path.empty()) return {};
  // An empty path stays empty (unknown process), while a path of only spaces becomes "-", so the
  // two stay apart.
  path = TrimSpaces(path);
  return path.empty() ? "-" : path;
}

TargetRecord TargetApps::Describe(WindowId w) {
  TargetRecord record;
  record.window = w;
  record.className = ClassOf(w);
  record.path = ProcessImagePath(windows_.ProcessId(w));
  // The path must be read first: the application name is derived from its file part.
  record.fileName = AppNameOf(FileNameOf(record.path), record.className);
  return record;
}

TargetRecord TargetApps::DropTargetAt(Point p) {
  return Describe(windows_.WindowAt(p));
}

// Names compare case-sensitively, so "Firefox" and "firefox" are counted apart.
int TargetApps::CountKnown(std::string_view fileName) const {
  std::vector<TargetApp> apps = store_.TargetApps();
  return static_cast<int>(
      std::ranges::count_if(apps, [&](const TargetApp& app) { return app.name == fileName; }));
}

std::string TargetApps::CmdOf(std::string_view fileName) const {
  const std::optional<TargetApp> app = FirstNamed(fileName);
  return app ? app->cmd : std::string();
}

std::string TargetApps::ProfileOf(std::string_view fileName) const {
  const std::optional<TargetApp> app = FirstNamed(fileName);
  return app ? app->profile : std::string();
}

std::optional<TargetApp> TargetApps::FirstNamed(std::string_view fileName) const {
  for (const TargetApp& app : store_.TargetApps()) {
    if (app.name == fileName) return app;
  }
  return std::nullopt;
}

void TargetApps::AddApp(std::string_view fileName, std::string_view path) {
  // The store has told a refused add; there is no new row to show.
  if (store_.AddTargetApp(fileName, path, kNoPostAction) == 0) return;
  ui_.PostMessage(MainMessage::OpenSettingsApps);
}

bool TargetApps::IsOwnWindow(WindowId w) {
  // Window 0 is never ours.
  if (w == 0) return false;
  const WindowId root = windows_.RootOwner(w);
  std::vector<WindowId> own = shell_.OwnWindows();
  if (std::ranges::find(own, root) != own.end()) return true;
  const int pid = windows_.ProcessId(root);
  // A process id of 0 or less never matches, so an unknown process is not taken for our own.
  return pid > 0 && pid == processes_.OwnId();
}

std::optional<TargetRecord> TargetApps::ForeignApp(WindowId root) {
  if (IsOwnWindow(root)) return std::nullopt;
  TargetRecord record = Describe(root);
  // Message boxes and the desktop or panels are never recorded as the application clicked last.
  if (record.className == kMessageBoxClass || windows_.IsDesktopOrPanel(root)) return std::nullopt;
  return record;
}

bool TargetApps::RecordLastClicked(WindowId root) {
  std::optional<TargetRecord> record = ForeignApp(root);
  if (!record) return false;
  std::lock_guard lock(mutex_);
  lastClicked_ = std::move(*record);
  return true;
}

TargetRecord TargetApps::LastClicked() const {
  std::lock_guard lock(mutex_);
  return lastClicked_;
}

bool TargetApps::RecordSelectionSource(WindowId root) {
  if (IsOwnSelectionWindow(root)) return false;
  TargetRecord record = Describe(root);
  // Only the window, class and application name are kept for a selection source.
  record.path.clear();
  std::lock_guard lock(mutex_);
  selectionSource_ = std::move(record);
  return true;
}

bool TargetApps::IsOwnSelectionWindow(WindowId root) {
  // Message boxes are not among them: they hold no selectable text.
  static constexpr std::string_view kOwnClasses[] = {"SoWindow", "SetingWindow", "EditWindow",
                                                     "SuspensionWindow"};
  std::string className = ClassOf(root);
  // These class names are ours even when the shell's list and the process id do not match.
  if (std::ranges::find(kOwnClasses, className) != std::end(kOwnClasses)) return true;
  return IsOwnWindow(root);
}

TargetRecord TargetApps::SelectionSource() const {
  std::lock_guard lock(mutex_);
  return selectionSource_;
}

bool TargetApps::Activate(WindowId w) {
  return windows_.Activate(w);
}

}  // namespace velquo
