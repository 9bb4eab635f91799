/*
 * Records each request in its own list under one mutex and answers dialogs from first-in first-out
 * queues that the Answer methods fill. The window calls read and change one Windows value, which
 * SetWindows replaces whole and CurrentWindows copies out.
 */
#include "platform/fake/fake_shell.h"

namespace velquo {

void FakeShell::ShowToast(std::string_view kind, std::string_view text, int size) {
  std::lock_guard lock(mutex_);
  toasts_.push_back({std::string(kind), std::string(text), size});
}

// Only counts; the shown toasts stay in the record.
void FakeShell::CloseToast() {
  std::lock_guard lock(mutex_);
  ++toastsClosed_;
}

int FakeShell::AskMessage(const MessageRequest& request) {
  std::lock_guard lock(mutex_);
  messages_.push_back(request);
  // With no scripted answer the message counts as dismissed, -1.
  if (messageAnswers_.empty()) return -1;
  int answer = messageAnswers_.front();
  messageAnswers_.pop_front();
  return answer;
}

InputAnswer FakeShell::AskInput(const InputRequest& request) {
  std::lock_guard lock(mutex_);
  inputs_.push_back(request);
  // With no scripted answer the default text comes back with -1.
  if (inputAnswers_.empty()) return {request.defaultText, -1};
  InputAnswer answer = inputAnswers_.front();
  inputAnswers_.pop_front();
  return answer;
}

// Shares the save dialog's record and answer queue, so open and save answers are consumed in one
// order.
std::string FakeShell::AskOpenFile(const FileDialogRequest& request) {
  return AskSaveFile(request);
}

std::string FakeShell::AskSaveFile(const FileDialogRequest& request) {
  std::lock_guard lock(mutex_);
  fileDialogs_.push_back(request);
  // Empty path when nothing is scripted.
  if (fileAnswers_.empty()) return {};
  std::string answer = fileAnswers_.front();
  fileAnswers_.pop_front();
  return answer;
}

void FakeShell::ShowInFolder(const std::string& path) {
  std::lock_guard lock(mutex_);
  shownInFolder_.push_back(path);
}

bool FakeShell::OpenAddress(const std::string& url) {
  std::lock_guard lock(mutex_);
  openedAddresses_.push_back(url);
  return url.starts_with("http://") || url.starts_with("https://");
}

std::vector<WindowId> FakeShell::OwnWindows() {
  std::lock_guard lock(mutex_);
  std::vector<WindowId> own = ownWindows_;
  // The scripted list comes first, then the main and results windows when their ids are nonzero;
  // with list {5}, main 7 and no results window the answer is {5, 7}.
  if (windows_.main) own.push_back(windows_.main);
  if (windows_.match) own.push_back(windows_.match);
  return own;
}

std::vector<Rect> FakeShell::ScreenAreas() {
  std::lock_guard lock(mutex_);
  return windows_.screens;
}

WindowId FakeShell::MainWindow() {
  std::lock_guard lock(mutex_);
  return windows_.main;
}

Rect FakeShell::MainWindowRect() {
  std::lock_guard lock(mutex_);
  return windows_.mainRect;
}

void FakeShell::SetMainWindowRect(const Rect& rect) {
  std::lock_guard lock(mutex_);
  windows_.mainRect = rect;
}

bool FakeShell::MainWindowVisible() {
  std::lock_guard lock(mutex_);
  return windows_.mainVisible;
}

void FakeShell::SetMainWindowVisible(bool visible) {
  std::lock_guard lock(mutex_);
  windows_.mainVisible = visible;
}

Point FakeShell::PhraseListOrigin() {
  std::lock_guard lock(mutex_);
  return windows_.listOrigin;
}

void FakeShell::SetPhraseListMoveCursor(bool move) {
  std::lock_guard lock(mutex_);
  windows_.moveCursor = move;
}

void FakeShell::ShowDragCard(const DragCard& card) {
  std::lock_guard lock(mutex_);
  windows_.dragCardShown = true;
  windows_.dragCard = card;
  Rect& r = windows_.mainRect;
  // Keeps left and top and sets the other two fields to left + 320 and top + card.windowHeight;
  // {100, 50, 420, 650} with height 80 becomes {100, 50, 420, 130}.
  r = {r.left, r.top, r.left + 320, r.top + card.windowHeight};
}

// The rect from before the card is not kept here; the caller's `saved` becomes the main rect.
void FakeShell::RestoreFromDragCard(const Rect& saved) {
  std::lock_guard lock(mutex_);
  windows_.dragCardShown = false;
  windows_.mainRect = saved;
}

WindowId FakeShell::MatchWindow() {
  std::lock_guard lock(mutex_);
  return windows_.match;
}

// The window keeps its id, so MatchWindow and OwnWindows still report it.
void FakeShell::HideMatchWindow() {
  std::lock_guard lock(mutex_);
  windows_.matchVisible = false;
}

void FakeShell::CloseMatchWindow() {
  std::lock_guard lock(mutex_);
  // 0 means the results window no longer exists, so OwnWindows drops it.
  windows_.match = 0;
  windows_.matchVisible = false;
}

void FakeShell::AnswerMessage(int button) {
  std::lock_guard lock(mutex_);
  messageAnswers_.push_back(button);
}

void FakeShell::AnswerInput(InputAnswer answer) {
  std::lock_guard lock(mutex_);
  inputAnswers_.push_back(std::move(answer));
}

void FakeShell::AnswerFile(std::string path) {
  std::lock_guard lock(mutex_);
  fileAnswers_.push_back(std::move(path));
}

void FakeShell::SetOwnWindows(std::vector<WindowId> windows) {
  std::lock_guard lock(mutex_);
  ownWindows_ = std::move(windows);
}

void FakeShell::SetWindows(const Windows& windows) {
  std::lock_guard lock(mutex_);
  // Replaces everything, screens and rects included.
  windows_ = windows;
}

std::vector<FakeShell::Toast> FakeShell::Toasts() const {
  std::lock_guard lock(mutex_);
  return toasts_;
}

std::vector<MessageRequest> FakeShell::Messages() const {
  std::lock_guard lock(mutex_);
  return messages_;
}

std::vector<InputRequest> FakeShell::Inputs() const {
  std::lock_guard lock(mutex_);
  return inputs_;
}

std::vector<FileDialogRequest> FakeShell::FileDialogs() const {
  std::lock_guard lock(mutex_);
  return fileDialogs_;
}

std::vector<std::string> FakeShell::ShownInFolder() const {
  std::lock_guard lock(mutex_);
  return shownInFolder_;
}

std::vector<std::string> FakeShell::OpenedAddresses() const {
  std::lock_guard lock(mutex_);
  return openedAddresses_;
}

int FakeShell::ToastsClosed() const {
  std::lock_guard lock(mutex_);
  return toastsClosed_;
}

FakeShell::Windows FakeShell::CurrentWindows() const {
  std::lock_guard lock(mutex_);
  return windows_;
}

}  // namespace velquo
