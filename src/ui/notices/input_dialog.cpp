/*
 * Adds a word-wrapped plain-text prompt and a line edit, holding the request's default text, to
 * the shared dialog frame. Ask runs the dialog modally and returns the edit's final text together
 * with the pressed button's index.
 */
#include "ui/notices/input_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace velquo {

namespace {
constexpr int kIconSize = 32;
}

InputDialog::InputDialog(const InputRequest& request, QWidget* owner)
    : DialogWindow(QString::fromStdString(request.title), request.icon, kIconSize, request.buttons,
                   owner) {
  auto* prompt = new QLabel(QString::fromStdString(request.prompt), this);
  prompt->setWordWrap(true);
  prompt->setTextFormat(Qt::PlainText);
  prompt->setStyleSheet(QStringLiteral("color: #909399;"));
  Body()->addWidget(prompt);
  edit_ = new QLineEdit(QString::fromStdString(request.defaultText), this);
  edit_->setMinimumWidth(230);
  // The default text starts selected, so typing replaces it.
  edit_->selectAll();
  Body()->addWidget(edit_);
  // Enter in the edit line answers with the first (affirmative) button.
  connect(edit_, &QLineEdit::returnPressed, this, [this] {
    if (!Buttons().isEmpty()) Buttons().first()->click();
  });
  // Focus starts in the edit line rather than on a button.
  edit_->setFocus();
}

InputAnswer InputDialog::Ask(const InputRequest& request, QWidget* owner) {
  InputDialog dialog(request, owner);
  const int button = dialog.ExecModal();
  // The text is read after the modal loop ends, so it is returned even when the answer is -1.
  return {dialog.edit_->text().toStdString(), button};
}

}  // namespace velquo
