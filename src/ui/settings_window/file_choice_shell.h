/*
 * Wraps another Shell, forwarding each call unchanged, and calls a notify function whenever an
 * open or save dialog returns a path. An export flow passes it to the workbook code in place of
 * its own shell. The page then learns when the agent has picked a file and the writing starts.
 */
#pragma once

#include <functional>

#include "platform/shell.h"

namespace velquo {

// A Shell that passes every call on and also says when the agent has chosen a file in an open
// or save dialog, so that the page running an export can show that work has begun.
class FileChoiceShell : public Shell {
 public:
  FileChoiceShell(Shell& shell, std::function<void()> chosen)
      : shell_(shell), chosen_(std::move(chosen)) {}

  // The size is passed on as given; the default of 0 applies only to calls made through this type.
  void ShowToast(std::string_view kind, std::string_view text, int size = 0) override {
    shell_.ShowToast(kind, text, size);
  }
  void CloseToast() override { shell_.CloseToast(); }
  int AskMessage(const MessageRequest& request) override { return shell_.AskMessage(request); }
  InputAnswer AskInput(const InputRequest& request) override { return shell_.AskInput(request); }
  std::string AskOpenFile(const FileDialogRequest& request) override {
    return Chosen(shell_.AskOpenFile(request));
  }
  std::string AskSaveFile(const FileDialogRequest& request) override {
    return Chosen(shell_.AskSaveFile(request));
  }
  void ShowInFolder(const std::string& path) override { shell_.ShowInFolder(path); }
  bool OpenAddress(const std::string& url) override { return shell_.OpenAddress(url); }
  std::vector<WindowId> OwnWindows() override { return shell_.OwnWindows(); }
  std::vector<Rect> ScreenAreas() override { return shell_.ScreenAreas(); }
  WindowId MainWindow() override { return shell_.MainWindow(); }
  Rect MainWindowRect() override { return shell_.MainWindowRect(); }
  void SetMainWindowRect(const Rect& rect) override { shell_.SetMainWindowRect(rect); }
  bool MainWindowVisible() override { return shell_.MainWindowVisible(); }
  void SetMainWindowVisible(bool visible) override { shell_.SetMainWindowVisible(visible); }
  Point PhraseListOrigin() override { return shell_.PhraseListOrigin(); }
  void SetPhraseListMoveCursor(bool move) override { shell_.SetPhraseListMoveCursor(move); }
  void ShowDragCard(const DragCard& card) override { shell_.ShowDragCard(card); }
  void RestoreFromDragCard(const Rect& saved) override { shell_.RestoreFromDragCard(saved); }
  WindowId MatchWindow() override { return shell_.MatchWindow(); }
  void HideMatchWindow() override { shell_.HideMatchWindow(); }
  void CloseMatchWindow() override { shell_.CloseMatchWindow(); }

 private:
  // An empty path means the dialog was cancelled, and chosen_ is not called. It is called again
  // for each further non-empty answer, so it can run more than once in one flow. The path itself
  // passes through unchanged.
  std::string Chosen(std::string path) {
    if (!path.empty() && chosen_) chosen_();
    return path;
  }

  Shell& shell_;
  std::function<void()> chosen_;
};

}  // namespace velquo
