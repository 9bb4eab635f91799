#pragma once

#include "platform/shell.h"
#include "ui/notices/dialog_window.h"

class QLabel;

namespace velquo {

// A modal question or notice with a button list; the answer is the pressed button's index.
class MessageDialog : public DialogWindow {
  Q_OBJECT
 public:
  MessageDialog(const MessageRequest& request, QWidget* owner);

  QString Text() const;

  // Shows the dialog modal over `owner` and waits: 0-based index of the pressed button, or -1
  // when the dialog was closed without one.
  static int Ask(const MessageRequest& request, QWidget* owner);

 private:
  QLabel* text_;
};

}  // namespace velquo
