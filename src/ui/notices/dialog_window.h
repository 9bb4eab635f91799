#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <string_view>

#include "platform/shell.h"
#include "ui/toolkit/skinned_window.h"

class QPushButton;
class QHBoxLayout;
class QVBoxLayout;

namespace velquo {

// Captions of a button list: "确定&&取消" gives 确定 and 取消; a list without "&&" one button.
QStringList ButtonCaptions(std::string_view buttons);

// The frame shared by the message and input dialogs: window class "MsgBox_Ex", a title bar
// with a close button, a picture beside the body and a row of buttons whose 0-based index is
// the result. Closing without a button gives -1, never 0.
class DialogWindow : public SkinnedWindow {
  Q_OBJECT
 public:
  static constexpr char kWindowClass[] = "MsgBox_Ex";

  DialogWindow(const QString& title, DialogIcon icon, int iconSize, std::string_view buttons,
               QWidget* owner);

  QList<QPushButton*> Buttons() const { return buttons_; }

 protected:
  // Body content goes here, right of the picture.
  QVBoxLayout* Body() const { return body_; }
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  QVBoxLayout* body_ = nullptr;
  QList<QPushButton*> buttons_;
};

}  // namespace velquo
