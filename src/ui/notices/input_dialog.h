#pragma once

#include "platform/shell.h"
#include "ui/notices/dialog_window.h"

class QLineEdit;

namespace velquo {

// A modal one-line input with a prompt and a button list.
class InputDialog : public DialogWindow {
  Q_OBJECT
 public:
  InputDialog(const InputRequest& request, QWidget* owner);

  QLineEdit* Edit() const { return edit_; }

  // Shows the dialog modal over `owner` and waits for the text and the pressed button (-1 when
  // closed without one).
  static InputAnswer Ask(const InputRequest& request, QWidget* owner);

 private:
  QLineEdit* edit_;
};

}  // namespace velquo
