/*
 * Shows a plain-text message in the shared dialog frame. Ask runs it modally and returns the index
 * of the pressed button, with the first button focused at the start.
 */
#include "ui/notices/message_dialog.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace velquo {

namespace {
constexpr int kIconSize = 64;
}

MessageDialog::MessageDialog(const MessageRequest& request, QWidget* owner)
    : DialogWindow(QString::fromStdString(request.title), request.icon, kIconSize, request.buttons,
                   owner) {
  QString text = QString::fromStdString(request.text);
  // CR LF line breaks become plain newlines for the label.
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  text_ = new QLabel(text, this);
  text_->setWordWrap(true);
  text_->setTextFormat(Qt::PlainText);
  // With a picture, the label is at least as tall as the 64-pixel image, so vertical centring
  // lines the text up with the picture; without one, 24 pixels.
  text_->setMinimumHeight(request.icon == DialogIcon::None ? 24 : kIconSize);
  text_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  text_->setStyleSheet(QStringLiteral("font-size: 14px; color: #303133;"));
  Body()->addWidget(text_);
  // Focusing the first button makes Enter, through DialogWindow's key handler, answer with index
  // 0.
  if (!Buttons().isEmpty()) Buttons().first()->setFocus();
}

QString MessageDialog::Text() const {
  return text_->text();
}

int MessageDialog::Ask(const MessageRequest& request, QWidget* owner) {
  MessageDialog dialog(request, owner);
  return dialog.ExecModal();
}

}  // namespace velquo
