#pragma once

#include <QString>
#include <QWidget>

namespace velquo {

class FrameBar;

// A top-level window drawn in our skin: frameless, with a FrameBar across the top and the
// window's name as its window class. Controls are placed at fixed client positions by the
// subclass. Can run modal over an owner, returning the result set by the subclass.
class SkinnedWindow : public QWidget {
  Q_OBJECT
 public:
  // `name` doubles as the window class (`MainWindow`, "MsgBox_Ex" ...). `barHeight` 0 gives no
  // title bar.
  SkinnedWindow(const QString& name, int barHeight, QWidget* owner = nullptr,
                Qt::WindowFlags kind = Qt::Window);

  FrameBar* Frame() const { return frame_; }
  int BarHeight() const { return barHeight_; }

  // Works before and after the window is shown, without re-creating it.
  void SetStaysOnTop(bool on);
  bool StaysOnTop() const;

  // Lets the agent resize the window from its right and bottom edges.
  void SetResizable(bool resizable);

  // Shows the window modal over its owner and waits until it closes. Returns the result set
  // with Finish(); closing the window any other way gives -1.
  int ExecModal();

 signals:
  void closed();

 protected:
  // Sets the result and closes the window.
  void Finish(int result);

  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  Qt::Edges EdgesAt(QPoint point) const;

  FrameBar* frame_ = nullptr;
  int barHeight_;
  bool resizable_ = false;
  int result_ = -1;
};

}  // namespace velquo
