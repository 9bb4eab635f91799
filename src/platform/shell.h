#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/geometry.h"

namespace velquo {

// Notice kinds; they choose the toast colours.
namespace notice {
inline constexpr std::string_view kPlain = "普通";
inline constexpr std::string_view kSuccess = "成功";
inline constexpr std::string_view kWarning = "警告";
inline constexpr std::string_view kError = "错误";
}  // namespace notice

// Pictures a dialog can show beside its text.
enum class DialogIcon { None, Add, Edit, Question };

struct MessageRequest {
  std::string title;
  DialogIcon icon = DialogIcon::None;
  std::string text;     // may hold CR LF
  std::string buttons;  // captions separated by "&&", the affirmative one first
  WindowId owner = 0;   // 0: the main window
};

struct InputRequest {
  std::string title;
  DialogIcon icon = DialogIcon::None;
  std::string prompt;
  std::string buttons;
  std::string defaultText;
  WindowId owner = 0;
};

struct InputAnswer {
  std::string text;
  int button = -1;  // 0-based; never 0 when the dialog was closed without a button
};

// What the main window shows while it is the drag card of a phrase being dragged.
struct DragCard {
  std::string caption;          // the instruction line
  std::string text;             // the phrase text, as many lines as `textHeight` allows
  std::string firstAttachment;  // path of the first attached file; empty for none
  int attachments = 0;          // shown beside its icon when above 0
  int windowHeight = 0;         // the card is 320 wide
  int listHeight = 0;
  int rowHeight = 0;
  int textHeight = 0;
};

struct FileDialogRequest {
  std::string title;
  std::string filter;        // "Name(*.ext)|*.ext" pairs separated by "|"
  std::string folder;        // start folder
  std::string proposedName;  // save dialogs only
};

// What behaviour code asks of the program's own windows. All calls are safe from any thread;
// the modal ones block the caller until the agent answers.
class Shell {
 public:
  virtual ~Shell() = default;

  // size 0 for one-line notices, 300 for multi-line previews.
  virtual void ShowToast(std::string_view kind, std::string_view text, int size = 0) = 0;
  virtual void CloseToast() = 0;
  virtual int AskMessage(const MessageRequest& request) = 0;
  virtual InputAnswer AskInput(const InputRequest& request) = 0;

  // Full path chosen, or empty when the agent cancelled.
  virtual std::string AskOpenFile(const FileDialogRequest& request) = 0;
  virtual std::string AskSaveFile(const FileDialogRequest& request) = 0;

  // Shows `path` selected in the file manager (or opens its folder).
  virtual void ShowInFolder(const std::string& path) = 0;
  // Opens an http or https address in the browser; anything else is refused with false.
  virtual bool OpenAddress(const std::string& url) = 0;

  // Handles of the program's own top-level windows that exist now (main, editor, settings,
  // floating, results windows and open message boxes).
  virtual std::vector<WindowId> OwnWindows() = 0;

  // The available area of every screen (panels and docks left out), in screen pixels.
  virtual std::vector<Rect> ScreenAreas() = 0;

  // The main window (frameless, so its frame is its client area) in screen pixels.
  virtual WindowId MainWindow() = 0;
  virtual Rect MainWindowRect() = 0;
  virtual void SetMainWindowRect(const Rect& rect) = 0;
  virtual bool MainWindowVisible() = 0;
  virtual void SetMainWindowVisible(bool visible) = 0;

  // The phrase list: the screen position of its client origin, and its pointer shape (the
  // move pointer over the drag zone, else the arrow).
  virtual Point PhraseListOrigin() = 0;
  virtual void SetPhraseListMoveCursor(bool move) = 0;

  // Turns the main window into the drag card, and back into itself at `saved` with its
  // title, buttons and lists as they were.
  virtual void ShowDragCard(const DragCard& card) = 0;
  virtual void RestoreFromDragCard(const Rect& saved) = 0;

  // The match results window; 0 when it does not exist. Hidden after a delivery from it,
  // destroyed by a click elsewhere.
  virtual WindowId MatchWindow() = 0;
  virtual void HideMatchWindow() = 0;
  virtual void CloseMatchWindow() = 0;
};

}  // namespace velquo
