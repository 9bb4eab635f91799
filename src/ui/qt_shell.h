#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

#include "platform/shell.h"

class QWidget;

namespace velquo {

class MainWindow;
class MatchWindow;
class Toast;

// The Shell port drawn with our toolkit. Every call may come from any thread: work is carried
// to the UI thread, and the modal calls wait there for the agent's answer. (It lives in ui/,
// not platform/qt/, because it shows the toolkit's dialogs.)
class QtShell : public Shell {
 public:
  // Create on the UI thread.
  QtShell();
  ~QtShell() override;

  // Owner of dialogs whose request names no owner.
  void SetMainWindow(velquo::MainWindow* window);
  // The match results window while it exists (it deletes itself when closed).
  void SetMatchWindow(velquo::MatchWindow* window);
  Toast* CurrentToast() const { return toast_; }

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

 private:
  // Runs `task` on the UI thread: at once when already there, otherwise queued.
  void Post(std::function<void()> task);
  // Runs `task` on the UI thread and waits for it.
  void RunAndWait(std::function<void()> task);
  QWidget* OwnerOf(WindowId owner) const;

  QObject context_;  // lives on the UI thread; queued work runs in its name
  QPointer<velquo::MainWindow> mainWindow_;
  QPointer<velquo::MatchWindow> matchWindow_;
  Toast* toast_;
};

}  // namespace velquo
