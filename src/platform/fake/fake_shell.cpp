#include "platform/fake/fake_shell.h"

namespace velquo {

void FakeShell::ShowToast(std::string_view kind, std::string_view text, int size) {
  std::lock_guard lock(mutex_);
  toasts_.push_back({std::string(kind), std::string(text), size});
}

void FakeShell::CloseToast() {
  std::lock_guard lock(mutex_);
  ++toastsClosed_;
}

int FakeShell::AskMessage(const MessageRequest& request) {
  std::lock_guard lock(mutex_);
  messages_.push_back(request);
  if (messageAnswers_.empty()) return -1;
  int answer = messageAnswers_.front();
  messageAnswers_.pop_front();
  return answer;
}

InputAnswer FakeShell::AskInput(const InputRequest& request) {
  std::lock_guard lock(mutex_);
  inputs_.push_back(request);
  if (inputAnswers_.empty()) return {request.defaultText, -1};
  InputAnswer answer = inputAnswers_.front();
  inputAnswers_.pop_front();
  return answer;
}

std::string FakeShell::AskOpenFile(const FileDialogRequest& request) {
  return AskSaveFile(request);
}

std::string FakeShell::AskSaveFile(const FileDialogRequest& request) {
  std::lock_guard lock(mutex_);
  fileDialogs_.push_back(request);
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
  return ownWindows_;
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

}  // namespace velquo
