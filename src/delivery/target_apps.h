#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/geometry.h"
#include "store/records.h"

namespace velquo {

class PhraseStore;
class Processes;
class Shell;
class UiThread;
class WindowSystem;

// Which chat program a window belongs to, from its class alone: "wx", "qq", or empty.
using AppKind = std::string_view;
namespace app_kind {
inline constexpr AppKind kWeChat = "wx";
inline constexpr AppKind kQq = "qq";
inline constexpr AppKind kNone = "";
}  // namespace app_kind

inline constexpr std::string_view kWeChatClass = "WeChatMainWndForPC";
inline constexpr std::string_view kQqClass = "TXGuiFoundation";
// The class of our own message boxes.
inline constexpr std::string_view kMessageBoxClass = "MsgBox_Ex";

AppKind KindOf(std::string_view className);

// The last path component, after a '/' or a '\\' (Windows image paths); empty when the path
// ends in a separator.
std::string FileNameOf(std::string_view path);

// The name an application is listed under: the program's file name, or the window class for
// a program run by an interpreter or a shared runtime (python3.11, java, node, electron),
// whose file name would stand for all of them.
std::string AppNameOf(std::string_view fileName, std::string_view className);

// Where a delivery goes: the window, its class and the program that owns it.
struct TargetRecord {
  WindowId window = 0;
  std::string className;
  std::string path;      // executable image path of the owning process
  std::string fileName;  // the key into the application list (AppNameOf)
  friend bool operator==(const TargetRecord&, const TargetRecord&) = default;
};

// Recognising the application behind a window and matching it against the application list;
// keeps the last application the agent clicked into.
class TargetApps {
 public:
  TargetApps(WindowSystem& windows, Processes& processes, PhraseStore& store, UiThread& ui,
             Shell& shell)
      : windows_(windows), processes_(processes), store_(store), ui_(ui), shell_(shell) {}

  // The window's class name, cut to the 259 bytes a class name may have.
  std::string ClassOf(WindowId w);
  // The process's executable path with surrounding blanks trimmed; empty when it cannot be
  // read, "-" when what was read is blank.
  std::string ProcessImagePath(int pid);
  // Window, class, image path and file name of `w` as it is.
  TargetRecord Describe(WindowId w);
  // The drop target: the window directly under `p` (not its root owner).
  TargetRecord DropTargetAt(Point p);

  // How many application-list rows carry exactly this file name (bytes, case-sensitive).
  int CountKnown(std::string_view fileName) const;
  // The post-action of the first such row; empty when there is none.
  std::string CmdOf(std::string_view fileName) const;
  // The paste profile the agent chose for the first such row; empty when none was chosen.
  std::string ProfileOf(std::string_view fileName) const;
  // Registers an application without post-action and asks the main window to open the
  // settings on its application page; the settings stay closed when the store refused it.
  void AddApp(std::string_view fileName, std::string_view path);

  // Whether `w` belongs to this program: one of its top-level windows or a window inside one,
  // or any window of its process, shown, hidden or made anew. Never a delivery target.
  bool IsOwnWindow(WindowId w);
  // `root` described, when it belongs to another application: not one of our windows or
  // message boxes, not the desktop or a panel.
  std::optional<TargetRecord> ForeignApp(WindowId root);

  // Records `root` (the root owner of the window under a left press) as the last clicked
  // application, unless it is one of our windows, one of our message boxes, or the desktop
  // or a panel; false when refused, which leaves the previous record as it was.
  bool RecordLastClicked(WindowId root);
  TargetRecord LastClicked() const;

  // Records `root` (the root owner of the window under a left press seen by word-selection
  // matching) as the selection source, without its path, unless it is one of our windows;
  // false when refused.
  bool RecordSelectionSource(WindowId root);
  // Whether `root` is one of our windows or carries the class of one of them, the windows
  // word-selection matching never takes text from.
  bool IsOwnSelectionWindow(WindowId root);
  TargetRecord SelectionSource() const;

  // Brings a target window to the front with keyboard focus before a keyboard paste.
  bool Activate(WindowId w);

 private:
  std::optional<TargetApp> FirstNamed(std::string_view fileName) const;

  WindowSystem& windows_;
  Processes& processes_;
  PhraseStore& store_;
  UiThread& ui_;
  Shell& shell_;

  mutable std::mutex mutex_;
  TargetRecord lastClicked_;
  TargetRecord selectionSource_;
};

}  // namespace velquo
