#pragma once

#include <QWidget>

class QLabel;

namespace velquo {

// The "关于" page: the logo, the program's name and version, what it is for, where the
// library is stored, and in a Wayland session what reaches the applications there.
class AboutPage : public QWidget {
  Q_OBJECT
 public:
  static constexpr char kWaylandNote[] =
      "Wayland 会话：Velquo 经 XWayland 运行，可向在 XWayland 中运行的应用输入；"
      "原生 Wayland 窗口收不到拖拽、双击输入和划词匹配。";

  AboutPage(const QString& caption, const QString& version, const QString& dataFile,
            bool waylandSession, QWidget* parent = nullptr);

  QLabel* Title() const { return title_; }
  QLabel* Version() const { return version_; }
  QLabel* DataFile() const { return dataFile_; }
  // Null outside a Wayland session.
  QLabel* WaylandNote() const { return waylandNote_; }

 private:
  QLabel* title_ = nullptr;
  QLabel* version_ = nullptr;
  QLabel* dataFile_ = nullptr;
  QLabel* waylandNote_ = nullptr;
};

}  // namespace velquo
