/*
 * Declares the scripted shell: the Answer and Set methods fill queues and window state before a
 * call, the overrides consume them, and the accessors under "What happened" copy out what was
 * recorded. All state sits behind one mutex.
 */
#pragma once

#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "platform/shell.h"

namespace velquo {

// Records every notice and dialog; answers dialogs from scripted queues (a dismissed dialog,
// index -1, when the queue is empty).
class FakeShell : public Shell {
 public:
  // One ShowToast call as it was received.
  struct Toast {
    std::string kind;
    std::string text;
    // 0 when the caller gave no size, as in ShowToast's default.
    int size = 0;
  };

  void ShowToast(std::string_view kind, std::string_view text, int size = 0) override;
  void CloseToast() override;
  int AskMessage(const MessageRequest& request) override;
  InputAnswer AskInput(const InputRequest& request) override;
  std::string AskOpenFile(const FileDialogRequest& request) override;
  std::string AskSaveFile(const FileDialogRequest& request) override;
  void ShowInFolder(const std::string& path) override;
  bool OpenAddress(const std::string& url) override;
  std::vector<WindowId> OwnWindows() override;
  std::vector<Rect> ScreenAreas() override;
  WindowId MainWindow() override;
  Rect MainWindowRect() override;
  void SetMainWindowRect(const Rect& rect) override;
  bool MainWindowVisible() override;
  void SetMainWindowVisible(bool visible) override;
  Point PhraseListOrigin() override;
  void SetPhraseListMoveCursor(bool move) override;
  void ShowDragCard(const DragCard& card) override;
  void RestoreFromDragCard(const Rect& saved) override;
  WindowId MatchWindow() override;
  void HideMatchWindow() override;
  void CloseMatchWindow() override;

  // The main window and the results window as the fake desktop has them; the main window
  // counts as one of OwnWindows().
  struct Windows {
    WindowId main = 0;
    // ShowDragCard resizes this rect and RestoreFromDragCard replaces it.
    Rect mainRect{0, 0, 320, 600};
    bool mainVisible = true;
    // What PhraseListOrigin returns.
    Point listOrigin{11, 126};
    // Only stored by SetPhraseListMoveCursor; tests read it through CurrentWindows.
    bool moveCursor = false;
    bool dragCardShown = false;
    // The card last shown; it stays after RestoreFromDragCard, which clears only dragCardShown.
    DragCard dragCard;
    WindowId match = 0;  // 0: the results window does not exist
    bool matchVisible = false;
    // Returned as is by ScreenAreas.
    std::vector<Rect> screens{{0, 0, 1920, 1080}};  // available areas
  };

  // Scripting.
  void AnswerMessage(int button);
  void AnswerInput(InputAnswer answer);
  void AnswerFile(std::string path);
  void SetOwnWindows(std::vector<WindowId> windows);
  void SetWindows(const Windows& windows);

  // What happened.
  std::vector<Toast> Toasts() const;
  std::vector<MessageRequest> Messages() const;
  std::vector<InputRequest> Inputs() const;
  std::vector<FileDialogRequest> FileDialogs() const;
  std::vector<std::string> ShownInFolder() const;
  std::vector<std::string> OpenedAddresses() const;
  int ToastsClosed() const;
  Windows CurrentWindows() const;

 private:
  // Mutable so the const accessors can lock it.
  mutable std::mutex mutex_;
  std::vector<Toast> toasts_;
  int toastsClosed_ = 0;
  std::vector<MessageRequest> messages_;
  std::vector<InputRequest> inputs_;
  std::vector<FileDialogRequest> fileDialogs_;
  std::vector<std::string> shownInFolder_;
  std::vector<std::string> openedAddresses_;
  // Consumed from the front, one answer per dialog.
  std::deque<int> messageAnswers_;
  std::deque<InputAnswer> inputAnswers_;
  std::deque<std::string> fileAnswers_;
  // Windows beyond the main and results windows; OwnWindows adds those two.
  std::vector<WindowId> ownWindows_;
  Windows windows_;
};

}  // namespace velquo
